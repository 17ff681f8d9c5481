#include "watch/watch_text.h"

#include <algorithm>

namespace torvelin {

WatchText::WatchText(std::unique_ptr<Console> text, platform::StopRequestWatch& stopRequests,
                     std::function<void(const StoppedBy&)> tell)
    : text_(std::move(text)), stopRequests_(stopRequests), tell_(std::move(tell)) {}

void WatchText::show(const WatchChange& change) {
  if (std::optional<StoppedBy> refused = writeReportText(change.snapshot, change.moment, *text_)) {
    end({std::nullopt, std::move(refused)});
  }
}

// A failure is told as it comes to stand, once; the pages' notices wait for
// the end, where they are told with the rest.
void WatchText::showStatus(const WatchStatus& status) {
  if (status.failure && status.failure != told_) tell_(*status.failure);
  told_ = status.failure;
}

// On the folder watch itself, after a look at the stop requests.
bool WatchText::waitForChange(std::optional<std::chrono::milliseconds> due, platform::FolderWatch& folder) {
  const platform::StopRequests requests = stopRequests_.take();
  if (requests.termination) {
    end({requests.termination, std::nullopt});
  } else if (requests.breakRequested) {
    end({});
  } else if (requests.suspendRequested) {
    stopRequests_.suspendProcess();
  }
  if (ending()) return false;
  return folder.waitForChanges(std::min(due.value_or(watchIdleWait), watchIdleWait));
}

}  // namespace torvelin
