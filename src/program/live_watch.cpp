#include "program/live_watch.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system_error.h"
#include "report/failure_guide.h"
#include "watch/watch_loop.h"

namespace torvelin {
namespace {

constexpr int refusedStatus = 1;

// Standard error has the failure told as the run tells it once the display
// is given back: what failed, and how to learn what to check.
std::string failureLine(const WatchFailure& failure, const ProgramIdentity& identity) {
  std::string line;
  if (!failure.path.empty()) line += failure.path + ": ";
  return line + std::string(failure.message) + "; see " + std::string(identity.name) + " --explain " +
         addressText(failure.address);
}

// The watch's times. The tests shorten the quiet time with
// TORVELIN_WATCH_QUIET_MS (whole milliseconds, 1 to 60000), so that the
// end-to-end tests need not wait a second for each change; any other value
// leaves it as it is.
WatchTiming watchTiming() {
  WatchTiming timing;
  const char* quiet = std::getenv("TORVELIN_WATCH_QUIET_MS");
  if (quiet == nullptr) return timing;
  const std::string_view text(quiet);
  int milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (error == std::errc() && end == text.data() + text.size() && milliseconds >= 1 && milliseconds <= 60000) {
    timing.quiet = std::chrono::milliseconds(milliseconds);
  }
  return timing;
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
  parts.timing = watchTiming();
  parts.display = display.get();
  parts.text = text.get();
  if (!display) {
    parts.stopRequests = watchedStopRequests(system);
    parts.tellFailure = [&program](const WatchFailure& failure) {
      program.messages().complain(failureLine(failure, program.identity()));
    };
  }
  parts.pages = savedPages;
  if (savedPages != nullptr) {
    parts.pagesFault = [savedPages] { return savedPages->failed() ? savedPages->fault() : savedPages->notice(); };
  }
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
