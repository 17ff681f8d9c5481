// SPDX-License-Identifier: GPL-2.0-or-later
// Read before every file of the POSIX.1-2008 build check, which takes back
// _GNU_SOURCE: the GNU calls that the C++ library's own headers make, where
// it makes them, declared as the C library declares them for GNU programs,
// so that only the program's own calls are held to POSIX.
#pragma once

#include <version>  // the C++ library's configuration, and nothing more

#ifdef _GLIBCXX_HAVE_LINUX_FUTEX
extern "C" long syscall(long number, ...) noexcept;
#endif
#ifdef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
#include <pthread.h>
#include <time.h>
extern "C" int pthread_cond_clockwait(pthread_cond_t* __restrict condition, pthread_mutex_t* __restrict mutex,
                                      clockid_t clock, const timespec* __restrict until);
#endif
