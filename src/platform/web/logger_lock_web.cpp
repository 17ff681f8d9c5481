// SPDX-License-Identifier: GPL-2.0-or-later
#include <emscripten.h>

#include "platform/logger_lock.h"

namespace torvelin::platform {
namespace {

// The page's side is folder_watch_web.js: a Web Lock of the picked folder's,
// shared by the tabs of this origin. Outside a page (the tests under node)
// there is no other tab, and the lock is this watch's.
EM_ASYNC_JS(int, takeFolderLock, (const char* name), {
  if (!Module.loggerLock) return 1;
  return (await Module.loggerLock.take(UTF8ToString(name))) ? 1 : 0;
});

EM_JS(void, letGoOfFolderLock, (const char* name), {
  if (Module.loggerLock) Module.loggerLock.letGo(UTF8ToString(name));
});

class PageLoggerLock final : public LoggerLock {
 public:
  explicit PageLoggerLock(std::string name) : name_(std::move(name)) {}
  ~PageLoggerLock() override {
    if (held_) letGoOfFolderLock(name_.c_str());
  }
  PageLoggerLock(const PageLoggerLock&) = delete;
  PageLoggerLock& operator=(const PageLoggerLock&) = delete;

  bool tryTake() override {
    if (!held_) held_ = takeFolderLock(name_.c_str()) != 0;
    return held_;
  }

 private:
  std::string name_;
  bool held_ = false;
};

}  // namespace

std::unique_ptr<LoggerLock> openLoggerLock(const std::string& tracksFolder) {
  return std::make_unique<PageLoggerLock>(tracksFolder);
}

}  // namespace torvelin::platform
