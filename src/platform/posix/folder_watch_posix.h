#pragma once
// The folder watch of a POSIX system: the system's own queue of the folder's
// changes where it has one that can tell of them, on the folder and on each
// folder directly inside it; the folder's entries looked at again every
// folderPollInterval where it cannot (a network or FUSE file system, a
// folder not there yet, the queue's limits reached).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/folder_watch.h"

namespace torvelin::platform {

// The system's queue of a folder's changes: inotify on Linux
// (folder_watch_linux.cpp); each system's own file, which the build chooses,
// defines openFolderChangeQueue.
class FolderChangeQueue {
 public:
  struct News {
    bool changed;
    // The queue may have missed a change (it overflowed, the folder went, a
    // folder inside could not be watched): set it up again.
    bool missedSome;
  };

  virtual ~FolderChangeQueue() = default;
  // Readable once there is news.
  virtual int descriptor() const = 0;
  // Reads all the news there is; never waits.
  virtual News takeNews() = 0;
};

// A queue on the absolute `path`, or none where the system cannot tell of
// every change there.
std::unique_ptr<FolderChangeQueue> openFolderChangeQueue(const std::string& path);

class PosixFolderWatch final : public FolderWatch {
 public:
  enum class Means { systemWhereItCan, pollingOnly };

  // `path` is taken from the current directory as it is now.
  explicit PosixFolderWatch(const std::string& path, Means means = Means::systemWhereItCan);

  bool takeChanges() override;
  bool waitForChanges(std::chrono::milliseconds timeout) override;
  bool toldBySystem() const override { return queue_ != nullptr; }

 private:
  // What the polling compares: every entry of the folder and of the folders
  // in it, with what a change of it alters.
  struct EntryState {
    std::string path;  // relative to the folder
    unsigned long long inode, size, mode;
    long long modifiedSeconds, modifiedNanoseconds, changedSeconds, changedNanoseconds;
    bool operator==(const EntryState&) const = default;
  };

  // The system's queue where it can tell, else the folder's entries as they
  // are now, to poll from.
  void startWatching();
  bool openQueue();
  bool takeNews();
  std::vector<EntryState> scan() const;
  bool pollForChanges();

  std::string path_;  // absolute
  Means means_;
  std::unique_ptr<FolderChangeQueue> queue_;  // none while polling
  std::vector<EntryState> scanned_;
  std::chrono::steady_clock::time_point lastScan_{};
};

}  // namespace torvelin::platform
