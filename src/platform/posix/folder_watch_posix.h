#pragma once
// The folder watch of a POSIX system: inotify on Linux, on the folder and on
// each folder directly inside it; the folder's entries looked at again every
// folderPollInterval where inotify cannot tell (a network or FUSE file
// system, a folder not there yet, inotify's limits reached).

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/folder_watch.h"

namespace torvelin::platform {

class PosixFolderWatch final : public FolderWatch {
 public:
  enum class Means { systemWhereItCan, pollingOnly };

  // `path` is taken from the current directory as it is now.
  explicit PosixFolderWatch(const std::string& path, Means means = Means::systemWhereItCan);
  ~PosixFolderWatch() override;
  PosixFolderWatch(const PosixFolderWatch&) = delete;
  PosixFolderWatch& operator=(const PosixFolderWatch&) = delete;

  bool takeChanges() override;
  bool waitForChanges(std::chrono::milliseconds timeout) override;
  bool toldBySystem() const override { return queue_ >= 0; }

 private:
  // What the polling compares: every entry of the folder and of the folders
  // in it, with what a change of it alters.
  struct EntryState {
    std::string path;  // relative to the folder
    unsigned long long inode, size, mode;
    long long modifiedSeconds, modifiedNanoseconds, changedSeconds, changedNanoseconds;
    bool operator==(const EntryState&) const = default;
  };

  // Sets inotify up on the folder and its folders; false, with nothing set
  // up, where it cannot tell of every change there.
  bool startQueue();
  void stopQueue();
  void watchInside(const std::string& name);
  // Reads what the queue holds; true for any change.
  bool drainQueue();
  std::vector<EntryState> scan() const;
  bool pollForChanges();

  std::string path_;  // absolute
  Means means_;
  int queue_ = -1;
  int folderWatch_ = -1;
  std::map<int, std::string> insideWatches_;  // watch -> the name of a folder inside
  std::vector<EntryState> scanned_;
  std::chrono::steady_clock::time_point lastScan_{};
};

}  // namespace torvelin::platform
