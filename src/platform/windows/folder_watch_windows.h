#pragma once
// The folder watch of Windows: ReadDirectoryChangesW on the folder and
// everything inside it; the folder's entries looked at again every
// folderPollInterval where it cannot tell (a network drive, a file system
// that does not take the call, a folder not there yet). Wine tells of the
// changes inside a folder of the tree only once the program has opened that
// folder: each folder in it is opened once as the watch starts and after
// each change.

#include <chrono>
#include <string>
#include <vector>

#include "platform/folder_watch.h"

namespace torvelin::platform {

class WindowsFolderWatch final : public FolderWatch {
 public:
  enum class Means { systemWhereItCan, pollingOnly };

  // `path` ('/' or '\' separated) is taken from the current directory as it
  // is now.
  explicit WindowsFolderWatch(const std::string& path, Means means = Means::systemWhereItCan);
  ~WindowsFolderWatch() override;
  WindowsFolderWatch(const WindowsFolderWatch&) = delete;
  WindowsFolderWatch& operator=(const WindowsFolderWatch&) = delete;

  bool takeChanges() override;
  bool waitForChanges(std::chrono::milliseconds timeout) override;
  bool toldBySystem() const override { return directory_ != nullptr; }

 private:
  struct EntryState {
    std::wstring path;  // relative to the folder
    unsigned long attributes;
    unsigned long long size, written, created;
    bool operator==(const EntryState&) const = default;
  };

  bool startListening();
  void openFoldersInside() const;
  // Asks for the next changes; false where the system refuses.
  bool listen();
  void stopListening();
  std::vector<EntryState> scan() const;
  bool pollForChanges();

  std::wstring path_;  // absolute
  Means means_;
  void* directory_ = nullptr;  // the folder's handle while the system tells
  void* changed_ = nullptr;    // the event the system sets with each change
  struct Pending;
  Pending* pending_ = nullptr;  // the overlapped request and its buffer
  std::vector<EntryState> scanned_;
  std::chrono::steady_clock::time_point lastScan_{};
};

}  // namespace torvelin::platform
