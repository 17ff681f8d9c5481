// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/logger_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "error_posix.h"

namespace torvelin::platform {
namespace {

// An advisory lock on the tracks folder itself, which nothing else locks:
// not the log's lock, nor the pages folder's, which may be the game's folder.
class PosixLoggerLock final : public LoggerLock {
 public:
  explicit PosixLoggerLock(std::string path) : path_(std::move(path)) {}
  ~PosixLoggerLock() override {
    if (folder_ >= 0) ::close(folder_);
  }
  PosixLoggerLock(const PosixLoggerLock&) = delete;
  PosixLoggerLock& operator=(const PosixLoggerLock&) = delete;

  bool tryTake() override {
    if (held_) return true;
    if (folder_ < 0) {
      folder_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder_ < 0) failWith("open", errno);
    }
    while (::flock(folder_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return false;
      // A file system that cannot lock folders has no watch to share with.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) break;
      failWith("flock", errno);
    }
    held_ = true;
    return true;
  }

 private:
  std::string path_;
  int folder_ = -1;
  bool held_ = false;
};

}  // namespace

std::unique_ptr<LoggerLock> openLoggerLock(const std::string& tracksFolder) {
  return std::make_unique<PosixLoggerLock>(tracksFolder);
}

}  // namespace torvelin::platform
