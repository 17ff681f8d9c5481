#pragma once
// The folder watch of the page: the page's copy of the picked folder kept in
// step with the picked folder itself, both ways. The page reads the picked
// folder's record files again (as the browser's FileSystemObserver tells, or
// every second) and holds what changed; each look of the watch brings that
// in, and hands the page what the run wrote since, for the page to write into
// the picked folder. Both happen between the run's reads, when no file is
// open.

#include "file_system_web.h"
#include "platform/folder_watch.h"

namespace torvelin::platform {

class PageFolderWatch final : public FolderWatch {
 public:
  explicit PageFolderWatch(MemoryFileSystem& folder);
  ~PageFolderWatch() override;
  PageFolderWatch(const PageFolderWatch&) = delete;
  PageFolderWatch& operator=(const PageFolderWatch&) = delete;

  bool takeChanges() override;
  // The page goes on while the program sleeps.
  bool waitForChanges(std::chrono::milliseconds timeout) override;
  // The page tells of every change it brings in.
  bool toldBySystem() const override { return true; }

 private:
  MemoryFileSystem& folder_;
};

}  // namespace torvelin::platform
