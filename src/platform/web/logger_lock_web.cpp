// SPDX-License-Identifier: GPL-2.0-or-later
#include <emscripten.h>

#include <string>

#include "platform/logger_lock.h"

namespace torvelin::platform {
namespace {

// The page's side is folder_watch_web.js: a Web Lock of the picked folder's,
// shared by the tabs of this origin, asked for without waiting. Outside a
// page (the tests under node) there is no other tab, and the lock is this
// watch's. 1: held; 0: another tab holds it; -1: the answer is still to come.
EM_JS(int, askForFolderLock, (const char* name), {
  if (!Module.loggerLock) return 1;
  return Module.loggerLock.ask(UTF8ToString(name));
});

// The browser answers at its next turn, which a few sleeps give it.
constexpr int longestWaitForAnswerMs = 1000;
constexpr int answerLookMs = 10;

bool takeFolderLock(const std::string& name) {
  for (int waited = 0;; waited += answerLookMs) {
    const int answer = askForFolderLock(name.c_str());
    if (answer >= 0 || waited >= longestWaitForAnswerMs) return answer == 1;
    emscripten_sleep(answerLookMs);
  }
}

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
    if (!held_) held_ = takeFolderLock(name_);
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
