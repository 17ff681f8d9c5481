#include "folder_watch_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace torvelin::platform {
namespace {

using std::chrono::steady_clock;

std::string currentDirectory() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

PosixFolderWatch::PosixFolderWatch(const std::string& path, Means means)
    : path_(!path.empty() && path.front() == '/' ? path : currentDirectory() + "/" + path), means_(means) {
  startWatching();
}

void PosixFolderWatch::startWatching() {
  if (openQueue()) return;
  scanned_ = scan();
  lastScan_ = steady_clock::now();
}

bool PosixFolderWatch::openQueue() {
  queue_.reset();
  if (means_ == Means::systemWhereItCan) queue_ = openFolderChangeQueue(path_);
  return queue_ != nullptr;
}

bool PosixFolderWatch::takeNews() {
  const FolderChangeQueue::News news = queue_->takeNews();
  if (!news.missedSome) return news.changed;
  // Folders made meanwhile may have been missed: everything again.
  startWatching();
  return true;
}

std::vector<PosixFolderWatch::EntryState> PosixFolderWatch::scan() const {
  std::vector<EntryState> entries;
  const auto look = [&entries](const std::string& directory, const std::string& prefix, auto& self,
                               int depth) -> void {
    const std::unique_ptr<DIR, DirectoryCloser> folder(::opendir(directory.c_str()));
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat about {};
      if (::fstatat(::dirfd(folder.get()), name.c_str(), &about, AT_SYMLINK_NOFOLLOW) != 0) continue;
      entries.push_back({prefix + name, static_cast<unsigned long long>(about.st_ino),
                         static_cast<unsigned long long>(about.st_size), static_cast<unsigned long long>(about.st_mode),
                         static_cast<long long>(about.st_mtim.tv_sec), static_cast<long long>(about.st_mtim.tv_nsec),
                         static_cast<long long>(about.st_ctim.tv_sec), static_cast<long long>(about.st_ctim.tv_nsec)});
      if (depth == 0 && S_ISDIR(about.st_mode)) self(directory + "/" + name, prefix + name + "/", self, 1);
    }
  };
  look(path_, "", look, 0);
  std::ranges::sort(entries, {}, &EntryState::path);
  return entries;
}

bool PosixFolderWatch::pollForChanges() {
  const steady_clock::time_point now = steady_clock::now();
  if (now - lastScan_ < folderPollInterval) return false;
  lastScan_ = now;
  std::vector<EntryState> entries = scan();
  const bool changed = entries != scanned_;
  scanned_ = std::move(entries);
  // The folder may have come back, or onto a disk whose changes the system
  // tells of.
  if (openQueue()) return true;
  return changed;
}

bool PosixFolderWatch::takeChanges() { return queue_ ? takeNews() : pollForChanges(); }

// A signal ends either wait early (EINTR): the caller takes it at once.
bool PosixFolderWatch::waitForChanges(std::chrono::milliseconds timeout) {
  if (queue_) {
    pollfd watched{queue_->descriptor(), POLLIN, 0};
    ::poll(&watched, 1, static_cast<int>(std::max<long long>(0, timeout.count())));
    return takeNews();
  }
  const auto untilScan = std::chrono::duration_cast<std::chrono::milliseconds>(
      lastScan_ + folderPollInterval - steady_clock::now());
  const long long wait = std::max<long long>(0, std::min(timeout, untilScan).count());
  const timespec pause{static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000 * 1'000'000)};
  ::nanosleep(&pause, nullptr);
  return pollForChanges();
}

}  // namespace torvelin::platform
