#include "file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <memory>

#include "error_posix.h"

namespace torvelin::platform {
namespace {

[[noreturn]] void fail(std::string_view operation) { failWith(operation, errno); }

// ENOENT says nothing of where on the path the name went missing: a missing
// directory on the way is a missing path, as other systems report it.
[[noreturn]] void failOnPath(std::string_view operation, const std::string& path) {
  const int error = errno;
  if (error == ENOENT) {
    const std::size_t slash = path.find_last_of('/');
    struct stat parent {};
    if (slash != std::string::npos && slash != 0 &&
        (::stat(path.substr(0, slash).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))) {
      throw SystemError(operation, ErrorKind::missingPath);
    }
  }
  failWith(operation, error);
}

int descriptorOf(FileHandle file) { return static_cast<int>(file.value()); }

FileHandle openWithFlags(const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int file = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (file >= 0) return FileHandle(static_cast<std::uintptr_t>(file));
    if (errno != EINTR) failOnPath("open", path);
  }
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer. Only a
// regular file is ever used, and a regular file ignores the flag, so it is
// never cleared.
constexpr int openFlags = O_NONBLOCK;

struct stat statusOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) fail("fstat");
  return status;
}

void requireRegularFile(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) {
    throw SystemError("open", S_ISDIR(status.st_mode) ? ErrorKind::isDirectory : ErrorKind::notRegularFile);
  }
}

// Runs `use` on the open file; on any way out of it but its return, the
// file is closed before the exception goes on.
template <typename Use>
auto closingOnFailure(FileHandle file, Use use) {
  try {
    return use(descriptorOf(file));
  } catch (...) {
    ::close(descriptorOf(file));
    throw;
  }
}

enum class LockAttempt { taken, heldElsewhere, unsupported };

LockAttempt tryLockExclusive(int descriptor) {
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return LockAttempt::taken;
  if (errno == EWOULDBLOCK || errno == EINTR) return LockAttempt::heldElsewhere;
  if (errorKindOf(errno) == ErrorKind::lockUnsupported) return LockAttempt::unsupported;
  fail("flock");
}

void waitForLock(int descriptor, const StopCheck& stopCheck);

// A symbolic link at `path` is refused as not a regular file.
FileHandle openNotFollowingLinks(const std::string& path, int flags) {
  try {
    return openWithFlags(path, flags | O_NOFOLLOW);
  } catch (const SystemError&) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      throw SystemError("open", ErrorKind::notRegularFile);
    }
    throw;
  }
}

}  // namespace

void PosixFileSystem::changeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) failOnPath("chdir", path);
}

FileHandle PosixFileSystem::openCurrentDirectory() { return openWithFlags(".", O_RDONLY | O_DIRECTORY); }

// One fchdir costs less than finding out whether it is needed.
void PosixFileSystem::returnToDirectory(FileHandle directory) {
  if (::fchdir(descriptorOf(directory)) != 0) fail("fchdir");
}

std::string PosixFileSystem::currentDirectoryName() {
  std::string name(256, '\0');
  while (::getcwd(name.data(), name.size()) == nullptr) {
    if (errno != ERANGE) fail("getcwd");
    name.resize(name.size() * 2);
  }
  name.resize(name.find('\0'));
  return name;
}

std::vector<std::string> PosixFileSystem::listDirectory(const std::string& path) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path.c_str()), &::closedir);
  if (!directory) failOnPath("opendir", path);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory.get());
    if (entry == nullptr) {
      if (errno != 0) fail("readdir");
      return names;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

// Anything but a regular file is refused before a byte is read.
FileHandle PosixFileSystem::openReadOnly(const std::string& path) {
  const FileHandle file = openWithFlags(path, O_RDONLY | openFlags);
  closingOnFailure(file, [](int descriptor) { requireRegularFile(statusOf(descriptor)); });
  return file;
}

// A file written to is never reached through a symbolic link: a link could
// send the text into any file the user may write. The file's status is taken
// once the lock is held: taken before, it could miss a block that another run
// wrote meanwhile. Where the lock must be waited for, the file is first seen
// to be regular, so that nothing else is waited for.
LockedFile PosixFileSystem::openReadWriteLocked(const std::string& path, const StopCheck& stopCheck) {
  const FileHandle file = openNotFollowingLinks(path, O_RDWR | openFlags);
  return closingOnFailure(file, [&](int descriptor) {
    if (tryLockExclusive(descriptor) == LockAttempt::heldElsewhere) {
      requireRegularFile(statusOf(descriptor));
      waitForLock(descriptor, stopCheck);
    }
    const struct stat status = statusOf(descriptor);
    requireRegularFile(status);
    return LockedFile{file, static_cast<std::uint64_t>(status.st_size),
                      FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
  });
}

void PosixFileSystem::createFile(const std::string& path) {
  // Ordinary attributes: readable and writable as the umask allows.
  const FileHandle file = openWithFlags(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (::close(descriptorOf(file)) != 0) fail("close");
}

std::size_t PosixFileSystem::read(FileHandle file, std::span<std::byte> buffer) {
  for (;;) {
    const ssize_t count = ::read(descriptorOf(file), buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) fail("read");
  }
}

std::size_t PosixFileSystem::readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    throw SystemError("pread", ErrorKind::deviceFault);
  }
  for (;;) {
    const ssize_t count = ::pread(descriptorOf(file), buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) fail("pread");
  }
}

std::size_t PosixFileSystem::writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - data.size()) {
    failWith("pwrite", EFBIG);
  }
  std::size_t stored = 0;
  while (stored < data.size()) {
    const ssize_t count = ::pwrite(descriptorOf(file), data.data() + stored, data.size() - stored,
                                   static_cast<off_t>(offset + stored));
    if (count > 0) {
      stored += static_cast<std::size_t>(count);
    } else if (count == 0) {
      // Nothing taken and no reason given: the device has no room left.
      return stored;
    } else if (errno == EINTR) {
      continue;
    } else if (errorKindOf(errno) == ErrorKind::full) {
      return stored;  // the caller tells the short count apart
    } else {
      fail("pwrite");
    }
  }
  return stored;
}

void PosixFileSystem::truncate(FileHandle file, std::uint64_t length) {
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) failWith("ftruncate", EFBIG);
  while (::ftruncate(descriptorOf(file), static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) fail("ftruncate");
  }
}

namespace {

extern "C" void endLockWaitStretch(int) {}

// Breaks a blocking lock wait into stretches: a timer signal, whose handler
// does nothing and asks for no restart, ends the wait every `stretch`. The
// wait itself blocks, so the lock is taken the moment it is let go.
class LockWaitStretches {
 public:
  explicit LockWaitStretches(std::chrono::milliseconds stretch) {
    struct sigaction action {};
    action.sa_handler = endLockWaitStretch;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    if (::sigaction(SIGRTMIN, &action, &previous_) != 0) fail("sigaction");
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
      const int error = errno;
      ::sigaction(SIGRTMIN, &previous_, nullptr);
      failWith("timer_create", error);
    }
    const timespec every{0, static_cast<long>(std::chrono::nanoseconds(stretch).count())};
    const itimerspec schedule{every, every};
    ::timer_settime(timer_, 0, &schedule, nullptr);
  }
  ~LockWaitStretches() {
    // A signal the timer sent before it went is delivered on the way back
    // from this call, still to the handler that does nothing.
    ::timer_delete(timer_);
    ::sigaction(SIGRTMIN, &previous_, nullptr);
  }
  LockWaitStretches(const LockWaitStretches&) = delete;
  LockWaitStretches& operator=(const LockWaitStretches&) = delete;

 private:
  struct sigaction previous_ {};
  timer_t timer_{};
};

// Another program holds the lock: the wait is bounded, and the keyboard and
// the signals are looked at meanwhile.
void waitForLock(int descriptor, const StopCheck& stopCheck) {
  constexpr auto stretch = std::chrono::milliseconds(50);
  const auto giveUpAt = std::chrono::steady_clock::now() + longestLockWait;
  const LockWaitStretches stretches(stretch);
  for (;;) {
    stopCheck();
    if (std::chrono::steady_clock::now() >= giveUpAt) throw SystemError("flock", ErrorKind::sharingViolation);
    if (::flock(descriptor, LOCK_EX) == 0) return;
    if (errno != EINTR) fail("flock");
  }
}

}  // namespace

void PosixFileSystem::close(FileHandle file) {
  // Never retried: the descriptor is released whatever close reports.
  if (::close(descriptorOf(file)) != 0) fail("close");
}

}  // namespace torvelin::platform
