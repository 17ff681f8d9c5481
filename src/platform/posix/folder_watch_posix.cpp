#include "folder_watch_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace torvelin::platform {
namespace {

using std::chrono::steady_clock;

// Everything that alters what a record file reads as, or whether it can be
// read; reads and opens are left out, so that the program's own reading
// tells of nothing.
constexpr std::uint32_t changeEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                       IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// File systems whose changes made elsewhere inotify never hears of: the
// network ones, FUSE (sshfs and its kin), a virtual machine's shared folders.
bool changesMadeElsewhere(const std::string& path) {
  struct statfs about {};
  if (::statfs(path.c_str(), &about) != 0) return true;
  constexpr std::array<unsigned long, 11> remoteKinds = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9P (WSL's and QEMU's shared folders)
      0x786F4256,  // VirtualBox shared folders
      0x5346414F,  // AFS
      0x73757245,  // Coda
      0x564C,      // NCP
      0x47504653,  // GPFS
  };
  const auto kind = static_cast<unsigned long>(about.f_type) & 0xFFFFFFFFul;
  return std::ranges::find(remoteKinds, kind) != remoteKinds.end();
}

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
  if (!startQueue()) {
    scanned_ = scan();
    lastScan_ = steady_clock::now();
  }
}

PosixFolderWatch::~PosixFolderWatch() { stopQueue(); }

bool PosixFolderWatch::startQueue() {
  if (means_ == Means::pollingOnly || changesMadeElsewhere(path_)) return false;
  queue_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queue_ < 0) return false;
  folderWatch_ = ::inotify_add_watch(queue_, path_.c_str(), changeEvents | IN_ONLYDIR);
  if (folderWatch_ < 0) {
    stopQueue();
    return false;
  }
  const std::unique_ptr<DIR, DirectoryCloser> folder(::opendir(path_.c_str()));
  if (!folder) {
    stopQueue();
    return false;
  }
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    watchInside(name);
    if (queue_ < 0) return false;
  }
  return true;
}

// A name that is no folder is refused by IN_ONLYDIR and needs no watch; a
// folder that cannot be watched leaves the whole watch to polling.
void PosixFolderWatch::watchInside(const std::string& name) {
  const std::string inside = path_ + "/" + name;
  const int watch = ::inotify_add_watch(queue_, inside.c_str(), changeEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
  if (watch >= 0) {
    insideWatches_[watch] = name;
    return;
  }
  if (errno == ENOTDIR || errno == ENOENT) return;
  stopQueue();
}

void PosixFolderWatch::stopQueue() {
  if (queue_ >= 0) ::close(queue_);
  queue_ = -1;
  folderWatch_ = -1;
  insideWatches_.clear();
}

bool PosixFolderWatch::drainQueue() {
  alignas(inotify_event) std::array<char, 4096> buffer;
  bool changed = false;
  bool restart = false;
  for (;;) {
    const ssize_t got = ::read(queue_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + static_cast<ssize_t>(sizeof event);
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        // Folders made meanwhile may have been missed: everything again.
        changed = restart = true;
        continue;
      }
      if (event.wd == folderWatch_) {
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) != 0) restart = true;
        if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && (event.mask & IN_ISDIR) != 0 && event.len > 0) {
          watchInside(name);
        }
        changed = true;
        continue;
      }
      if ((event.mask & IN_IGNORED) != 0) {
        // A folder inside was removed or moved away; the folder's own
        // watch told of that already.
        insideWatches_.erase(event.wd);
        continue;
      }
      changed = true;
    }
    if (queue_ < 0) break;  // a folder inside could not be watched
  }
  if (queue_ < 0 || restart) {
    stopQueue();
    if (!startQueue()) {
      scanned_ = scan();
      lastScan_ = steady_clock::now();
    }
    return true;
  }
  return changed;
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
  // The folder may have come back, or onto a disk inotify hears of.
  if (startQueue()) return true;
  return changed;
}

bool PosixFolderWatch::takeChanges() { return queue_ >= 0 ? drainQueue() : pollForChanges(); }

// A signal ends either wait early (EINTR): the caller takes it at once.
bool PosixFolderWatch::waitForChanges(std::chrono::milliseconds timeout) {
  if (queue_ >= 0) {
    pollfd watched{queue_, POLLIN, 0};
    ::poll(&watched, 1, static_cast<int>(std::max<long long>(0, timeout.count())));
    return drainQueue();
  }
  const auto untilScan = std::chrono::duration_cast<std::chrono::milliseconds>(
      lastScan_ + folderPollInterval - steady_clock::now());
  const long long wait = std::max<long long>(0, std::min(timeout, untilScan).count());
  const timespec pause{static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000 * 1'000'000)};
  ::nanosleep(&pause, nullptr);
  return pollForChanges();
}

}  // namespace torvelin::platform
