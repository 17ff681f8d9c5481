#include "program/program_parts.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/system_error.h"
#include "program/failure_words.h"
#include "watch/watch_screen.h"
#include "watch/watch_text.h"

namespace torvelin {
namespace {

// Requests that cannot be watched keep the system's usual effect: none of
// them reaches the program.
class UnwatchedStopRequests final : public platform::StopRequestWatch {
 public:
  platform::StopRequests take() override { return {}; }
  void suspendProcess() override {}
};

// The words of a failure the watch met, as the run's: the path whole, in
// the program's own words, with what to do where the watch was started
// outside the game.
FailureScene sceneOfWatchFailure(ProgramParts& program, const StoppedBy& failure) {
  return sceneOfFailure(program.identity().name, program.guideWords(), failure, program.system().files(), false);
}

}  // namespace

std::unique_ptr<WatchDisplay> ProgramParts::watchOnScreen(std::unique_ptr<ConsoleDevice> device) {
  // The folder is looked round once a failure, not at every frame.
  return std::make_unique<WatchScreen>(
      std::move(device), [this, last = std::optional<std::pair<StoppedBy, std::vector<std::string>>>()](
                             const StoppedBy& failure) mutable {
        if (!last || !(last->first == failure)) last.emplace(failure, failureWordsLines(sceneOfWatchFailure(*this, failure)));
        return last->second;
      });
}

std::unique_ptr<WatchDisplay> ProgramParts::watchAsText() {
  static UnwatchedStopRequests unwatched;
  platform::StopRequestWatch* const watched = watchedStopRequests(system_);
  return std::make_unique<WatchText>(openConsole(nullptr), watched != nullptr ? *watched : unwatched,
                                     [this](const StoppedBy& failure) {
                                       messages_.complain(failureWordsLine(sceneOfWatchFailure(*this, failure)));
                                     });
}

platform::StopRequestWatch* watchedStopRequests(platform::Platform& system) {
  try {
    return &system.watchStopRequests();
  } catch (const platform::SystemError&) {
    return nullptr;
  }
}

}  // namespace torvelin
