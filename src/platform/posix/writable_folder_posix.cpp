#include "platform/writable_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "error_posix.h"
#include "platform/file_system.h"

namespace torvelin::platform {
namespace {

// Enough attempts for any number of names taken by someone else, few
// enough to end soon in a folder where every name is taken.
constexpr int attemptsAtANewName = 100;

[[noreturn]] void fail(std::string_view operation) { failWith(operation, errno); }

// Makes `path` a folder, with the folders missing on the way.
void makeFolders(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return;
  const std::size_t lastSlash = path.find_last_of('/');
  if (errno != ENOENT || lastSlash == std::string::npos || lastSlash == 0) fail("mkdir");
  makeFolders(path.substr(0, lastSlash));
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) fail("mkdir");
}

void pause(std::chrono::milliseconds length) {
  timespec time{};
  time.tv_nsec = static_cast<long>(std::chrono::nanoseconds(length).count());
  ::nanosleep(&time, nullptr);
}

class PosixWritableFolder final : public WritableFolder {
 public:
  explicit PosixWritableFolder(int folder) : folder_(folder) {}
  ~PosixWritableFolder() override {
    if (kept_ >= 0) ::close(kept_);
    ::close(folder_);
  }
  PosixWritableFolder(const PosixWritableFolder&) = delete;
  PosixWritableFolder& operator=(const PosixWritableFolder&) = delete;

  std::string writeNewFile(std::string_view stem, std::span<const std::byte> bytes) override {
    for (int attempt = 0; attempt < attemptsAtANewName; ++attempt) {
      std::string name = std::string(stem) + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
      // O_EXCL with O_CREAT takes no link, not even one that leads nowhere;
      // O_NOFOLLOW says so twice.
      const int file = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (file < 0) {
        if (errno == EEXIST || errno == EINTR) continue;
        fail("openat");
      }
      const int error = writeAll(file, bytes);
      const bool closed = ::close(file) == 0;
      if (error != 0 || !closed) {
        const int cause = error != 0 ? error : errno;
        ::unlinkat(folder_, name.c_str(), 0);
        failWith(error != 0 ? "write" : "close", cause);
      }
      return name;
    }
    throw SystemError("openat", ErrorKind::alreadyExists);
  }

  void replace(const std::string& from, const std::string& to) override {
    if (::renameat(folder_, from.c_str(), folder_, to.c_str()) != 0) fail("renameat");
  }

  void remove(const std::string& name) override {
    if (::unlinkat(folder_, name.c_str(), 0) != 0 && errno != ENOENT) fail("unlinkat");
  }

  std::vector<std::string> regularFiles() override {
    // The listing reads through a descriptor of its own: the folder's is
    // kept for the other calls, and a listing consumes its descriptor.
    const int listed = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) fail("openat");
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listed), &::closedir);
    if (!entries) {
      const int error = errno;
      ::close(listed);
      failWith("fdopendir", error);
    }
    std::vector<std::string> names;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(entries.get());
      if (entry == nullptr) {
        if (errno != 0) fail("readdir");
        return names;
      }
      if (identityOf(entry->d_name)) names.emplace_back(entry->d_name);
    }
  }

  std::optional<FileIdentity> identityOf(const std::string& name) override {
    struct stat status {};
    if (::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return std::nullopt;
      fail("fstatat");
    }
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return identityFrom(status);
  }

  FileIdentity keep(const std::string& name) override {
    const int file = ::openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) fail("openat");
    struct stat status {};
    if (::fstat(file, &status) != 0) {
      const int error = errno;
      ::close(file);
      failWith("fstat", error);
    }
    if (!S_ISREG(status.st_mode)) {
      ::close(file);
      throw SystemError("openat", ErrorKind::notRegularFile);
    }
    if (kept_ >= 0) ::close(kept_);
    kept_ = file;
    return identityFrom(status);
  }

  void lock() override {
    const auto giveUp = std::chrono::steady_clock::now() + longestLockWait;
    for (;;) {
      if (::flock(folder_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // A folder on a file system that does not lock folders (one over
        // the network) says so with any of these.
        if (errno == EBADF || errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) {
          throw SystemError("flock", ErrorKind::lockUnsupported);
        }
        fail("flock");
      }
      if (std::chrono::steady_clock::now() >= giveUp) throw SystemError("flock", ErrorKind::sharingViolation);
      pause(std::chrono::milliseconds(10));
    }
  }

  void unlock() noexcept override { ::flock(folder_, LOCK_UN); }

 private:
  // The error number of a write that failed, 0 when all was written. A
  // write that stores nothing has met a full device.
  static int writeAll(int file, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(file, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (written == 0) return ENOSPC;
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
  }

  static FileIdentity identityFrom(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  }

  int folder_;
  int kept_ = -1;  // the file kept, held open
};

}  // namespace

std::unique_ptr<WritableFolder> openWritableFolder(const std::string& path) {
  makeFolders(path);
  for (;;) {
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) return std::make_unique<PosixWritableFolder>(folder);
    if (errno != EINTR) fail("open");
  }
}

std::string absolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::string current(256, '\0');
  while (::getcwd(current.data(), current.size()) == nullptr) {
    if (errno != ERANGE) fail("getcwd");
    current.resize(current.size() * 2);
  }
  current.resize(current.find('\0'));
  return current + (current.ends_with('/') ? "" : "/") + path;
}

}  // namespace torvelin::platform
