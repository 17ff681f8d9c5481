// SPDX-License-Identifier: GPL-2.0-or-later
// The folder watch's queue on Linux: inotify, on the folder and on each
// folder directly inside it, where the file system's changes reach it.

#include "folder_watch_posix.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace torvelin::platform {
namespace {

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

class InotifyQueue final : public FolderChangeQueue {
 public:
  InotifyQueue(std::string path, int queue) : path_(std::move(path)), queue_(queue) {}
  ~InotifyQueue() override { ::close(queue_); }
  InotifyQueue(const InotifyQueue&) = delete;
  InotifyQueue& operator=(const InotifyQueue&) = delete;

  // False, with the queue no use, where the folder or a folder inside
  // cannot be watched.
  bool watchAll();
  int descriptor() const override { return queue_; }
  News takeNews() override;

 private:
  // A name that is no folder is refused by IN_ONLYDIR and needs no watch;
  // false for a folder that cannot be watched.
  bool watchInside(const char* name);

  std::string path_;
  int queue_;
  int folderWatch_ = -1;
};

bool InotifyQueue::watchAll() {
  folderWatch_ = ::inotify_add_watch(queue_, path_.c_str(), changeEvents | IN_ONLYDIR);
  if (folderWatch_ < 0) return false;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path_.c_str()), &::closedir);
  if (!folder) return false;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!watchInside(entry->d_name)) return false;
  }
  return true;
}

bool InotifyQueue::watchInside(const char* name) {
  const std::string inside = path_ + "/" + name;
  if (::inotify_add_watch(queue_, inside.c_str(), changeEvents | IN_ONLYDIR | IN_DONT_FOLLOW) >= 0) return true;
  return errno == ENOTDIR || errno == ENOENT;
}

FolderChangeQueue::News InotifyQueue::takeNews() {
  alignas(inotify_event) std::array<char, 4096> buffer;
  News news{false, false};
  for (;;) {
    const ssize_t got = ::read(queue_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return news;
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + static_cast<ssize_t>(sizeof event);
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        news = {true, true};
        continue;
      }
      if (event.wd == folderWatch_) {
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) != 0) news.missedSome = true;
        if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && (event.mask & IN_ISDIR) != 0 && event.len > 0 &&
            !watchInside(name)) {
          return {true, true};
        }
        news.changed = true;
        continue;
      }
      // A folder inside removed or moved away: the folder's own watch told
      // of that already.
      if ((event.mask & IN_IGNORED) != 0) continue;
      news.changed = true;
    }
  }
}

}  // namespace

std::unique_ptr<FolderChangeQueue> openFolderChangeQueue(const std::string& path) {
  if (changesMadeElsewhere(path)) return nullptr;
  const int queue = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queue < 0) return nullptr;
  auto opened = std::make_unique<InotifyQueue>(path, queue);
  if (!opened->watchAll()) return nullptr;
  return opened;
}

}  // namespace torvelin::platform
