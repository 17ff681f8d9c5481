#include "watch/watch_text.h"

#include <algorithm>

namespace torvelin {

WatchText::WatchText(std::unique_ptr<Console> text, platform::StopRequestWatch& stopRequests,
                     std::function<void(const WatchStatus&)> tell)
    : text_(std::move(text)), stopRequests_(stopRequests), tell_(std::move(tell)) {}

void WatchText::show(const WatchChange& change) {
  if (std::optional<StoppedBy> refused = writeReportText(change.snapshot, change.moment, *text_, change.note)) {
    end({std::nullopt, std::move(refused)});
  }
}

// A status is told as it comes, once: a fault that each try meets again is
// one episode, and so one message.
void WatchText::showStatus(const WatchStatus& status) {
  if (status != told_ && (status.failure || !status.notice.empty())) tell_(status);
  told_ = status;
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
