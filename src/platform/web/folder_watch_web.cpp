#include "folder_watch_web.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace torvelin::platform {
namespace {

// The page's side of the watch is folder_watch_web.js; outside a page (the
// tests under node) there is none. It reads the picked folder again while a
// watch wants it, and stops when none does.
EM_JS(void, followPickedFolder, (int following), {
  if (Module.folderWatch) Module.folderWatch.follow(following !== 0);
});

// The page brings in what it found changed, through torvelin_add_file and
// torvelin_remove_file, and what it has written of the run's files, through
// torvelin_settle_file: 1 where a record file changed.
EM_JS(int, bringPickedChangesIn, (), { return Module.folderWatch ? Module.folderWatch.exchange() : 0; });

EM_JS(void, writeToPickedFolder, (const char* path, const char* bytes, int length), {
  if (Module.folderWatch) Module.folderWatch.written(UTF8ToString(path), HEAPU8.slice(bytes, bytes + length));
});

}  // namespace

PageFolderWatch::PageFolderWatch(MemoryFileSystem& folder) : folder_(folder) { followPickedFolder(1); }

PageFolderWatch::~PageFolderWatch() { followPickedFolder(0); }

bool PageFolderWatch::waitForChanges(std::chrono::milliseconds timeout) {
  emscripten_sleep(static_cast<unsigned>(std::max<long long>(0, timeout.count())));
  return takeChanges();
}

bool PageFolderWatch::takeChanges() {
  const bool changed = bringPickedChangesIn() != 0;
  for (const ChangedFile& file : folder_.handOverWritten()) {
    writeToPickedFolder(file.path.c_str(), file.bytes.data(), static_cast<int>(file.bytes.size()));
  }
  return changed;
}

}  // namespace torvelin::platform
