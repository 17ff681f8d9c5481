#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

[[noreturn]] void fail(std::string_view operation) { throw SystemError(operation, errno); }

FileHandle openWithFlags(const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int file = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (file >= 0) return file;
    if (errno != EINTR) fail("open");
  }
}

bool isDeviceFull(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace

void PosixFileSystem::changeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) fail("chdir");
}

std::vector<std::string> PosixFileSystem::listDirectory(const std::string& path) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path.c_str()), &::closedir);
  if (!directory) fail("opendir");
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

FileHandle PosixFileSystem::openReadOnly(const std::string& path) {
  return openWithFlags(path, O_RDONLY);
}

FileHandle PosixFileSystem::openReadWrite(const std::string& path) {
  return openWithFlags(path, O_RDWR);
}

void PosixFileSystem::createFile(const std::string& path) {
  // Ordinary attributes: readable and writable as the umask allows.
  const int file = openWithFlags(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (::close(file) != 0) fail("close");
}

std::size_t PosixFileSystem::read(FileHandle file, std::span<std::byte> buffer) {
  for (;;) {
    const ssize_t count = ::read(file, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) fail("read");
  }
}

std::size_t PosixFileSystem::readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    throw SystemError("pread", EINVAL);
  }
  for (;;) {
    const ssize_t count = ::pread(file, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) fail("pread");
  }
}

void PosixFileSystem::seek(FileHandle file, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    throw SystemError("lseek", EINVAL);
  }
  if (::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) fail("lseek");
}

std::uint64_t PosixFileSystem::seekToEnd(FileHandle file) {
  const off_t end = ::lseek(file, 0, SEEK_END);
  if (end < 0) fail("lseek");
  return static_cast<std::uint64_t>(end);
}

std::size_t PosixFileSystem::write(FileHandle file, std::span<const std::byte> data) {
  std::size_t stored = 0;
  while (stored < data.size()) {
    const ssize_t count = ::write(file, data.data() + stored, data.size() - stored);
    if (count > 0) {
      stored += static_cast<std::size_t>(count);
    } else if (count == 0) {
      // Nothing taken and no reason given: the device has no room left.
      return stored;
    } else if (errno == EINTR) {
      continue;
    } else if (isDeviceFull(errno)) {
      return stored;  // the caller tells the short count apart
    } else {
      fail("write");
    }
  }
  return stored;
}

void PosixFileSystem::lockExclusive(FileHandle file) {
  while (::flock(file, LOCK_EX) != 0) {
    if (errno != EINTR) fail("flock");
  }
}

void PosixFileSystem::close(FileHandle file) {
  // Never retried: the descriptor is released whatever close reports.
  if (::close(file) != 0) fail("close");
}

}  // namespace torvelin::platform
