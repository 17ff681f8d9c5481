#pragma once
// The folder watch of the page: the page reads the picked folder again
// (every few seconds, or as the browser's FileSystemObserver tells), brings
// what changed into the folder the program reads, and tells the program.

#include "platform/folder_watch.h"

namespace torvelin::platform {

class PageFolderWatch final : public FolderWatch {
 public:
  PageFolderWatch();
  ~PageFolderWatch() override;
  PageFolderWatch(const PageFolderWatch&) = delete;
  PageFolderWatch& operator=(const PageFolderWatch&) = delete;

  bool takeChanges() override;
  // The page tells of every change it brings in.
  bool toldBySystem() const override { return true; }

  // The page brought a change in.
  static void tell();
};

}  // namespace torvelin::platform
