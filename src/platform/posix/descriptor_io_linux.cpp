// SPDX-License-Identifier: GPL-2.0-or-later
// What Linux does in one call where POSIX.1-2008 takes several.

#include "descriptor_io_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "error_posix.h"

namespace torvelin::platform {

void openPipe(int (&ends)[2], int statusFlags) {
  if (::pipe2(ends, O_CLOEXEC | statusFlags) != 0) failWith("pipe2", errno);
}

}  // namespace torvelin::platform
