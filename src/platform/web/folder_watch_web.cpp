#include "folder_watch_web.h"

#include <emscripten.h>

#include <utility>

namespace torvelin::platform {
namespace {

bool changeBroughtIn = false;

// The page starts reading the folder again once a watch wants it, and stops
// when none does.
EM_JS(void, followFolder, (int following), {
  if (Module.page && Module.page.followFolder) Module.page.followFolder(following !== 0);
});

}  // namespace

PageFolderWatch::PageFolderWatch() {
  changeBroughtIn = false;
  followFolder(1);
}

PageFolderWatch::~PageFolderWatch() { followFolder(0); }

bool PageFolderWatch::takeChanges() { return std::exchange(changeBroughtIn, false); }

void PageFolderWatch::tell() { changeBroughtIn = true; }

}  // namespace torvelin::platform

extern "C" {

// The page has brought changed files of the picked folder in.
EMSCRIPTEN_KEEPALIVE void torvelin_folder_changed() { torvelin::platform::PageFolderWatch::tell(); }

}
