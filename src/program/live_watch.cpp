#include "program/live_watch.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_error.h"
#include "program/failure_words.h"
#include "report/failure_guide.h"
#include "watch/watch_loop.h"

namespace torvelin {
namespace {

constexpr int refusedStatus = 1;

// The failure as the run's words tell it: the path whole, in the program's
// own words.
FailureScene sceneOfWatchFailure(ProgramParts& program, const WatchFailure& failure) {
  const StoppedBy stopped{failure.message, addressText(failure.address), failure.path};
  return sceneOfFailure(program.identity().name, program.guideWords(), stopped, program.system().files(), false);
}

}  // namespace

int runLiveWatch(ProgramParts& program, SavedPages* savedPages, bool logs) {
  platform::Platform& system = program.system();
  std::unique_ptr<ConsoleDevice> display = program.openWatchDisplay();
  std::unique_ptr<Console> text;
  if (!display) text = program.openConsole(nullptr);
  SteadyTimer timer;
  WatchParts parts{system.files(), system.clock(), timer,
                   [&system](const std::string& path) { return system.watchFolder(path); }};
  parts.display = display.get();
  parts.text = text.get();
  if (!display) {
    parts.stopRequests = watchedStopRequests(system);
    parts.tellFailure = [&program](const WatchFailure& failure) {
      program.messages().complain(failureWordsLine(sceneOfWatchFailure(program, failure)));
    };
  }
  parts.pages = savedPages;
  if (savedPages != nullptr) {
    parts.pagesFault = [savedPages] { return savedPages->failed() ? savedPages->fault() : savedPages->notice(); };
  }
  // The words are looked for once a failure, not at every frame.
  parts.statusOf = [&program, last = std::optional<std::pair<WatchFailure, std::vector<std::string>>>()](
                       const WatchFailure& failure) mutable {
    if (!last || last->first != failure) last.emplace(failure, failureWordsLines(sceneOfWatchFailure(program, failure)));
    return last->second;
  };
  parts.logs = logs;
  const WatchEnding ending = runWatch(parts);
  if (display) {
    try {
      display->close();
    } catch (const platform::SystemError&) {
      // A display that is gone already has nothing left to give back.
    }
  }
  int status = 0;
  if (ending.outputRefused) {
    program.messages().complain(outputRefusal);
    status = refusedStatus;
  }
  if (savedPages != nullptr && savedPages->failed()) {
    program.messages().complain(savedPages->fault());
    status = refusedStatus;
  }
  if (savedPages != nullptr && !savedPages->notice().empty()) program.messages().complain(savedPages->notice());
  if (ending.termination) {
    display.reset();
    text.reset();
    system.endProcess(*ending.termination);
  }
  return status;
}

}  // namespace torvelin
