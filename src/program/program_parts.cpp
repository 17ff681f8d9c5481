#include "program/program_parts.h"

#include "platform/system_error.h"
#include "program/failure_words.h"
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

}  // namespace

std::unique_ptr<WatchDisplay> ProgramParts::watchAsText() {
  static UnwatchedStopRequests unwatched;
  platform::StopRequestWatch* const watched = watchedStopRequests(system_);
  return std::make_unique<WatchText>(openConsole(nullptr), watched != nullptr ? *watched : unwatched,
                                     [this](const WatchStatus& status) {
                                       messages_.complain(status.failure
                                                              ? failureHintLine(identity_.name, *status.failure)
                                                              : status.notice);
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
