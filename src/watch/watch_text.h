#pragma once
// The watch whose display is a text stream, as the report's is when standard
// output is not a terminal: each change writes the report's text, without
// its prompts; a status (a failure that stands, a keeper's notice) is told
// once as it comes, where the player reads the program's messages; the stop
// requests end the watch.

#include <chrono>
#include <functional>
#include <memory>

#include "console/console.h"
#include "platform/stop_requests.h"
#include "watch/watch_change.h"

namespace torvelin {

// The longest the watch waits on the folder watch, which ends the wait at a
// change, between two looks at the stop requests.
inline constexpr std::chrono::milliseconds watchIdleWait{1000};

class WatchText final : public WatchDisplay {
 public:
  // Writes to `text`, takes the stop requests from `stopRequests` and tells
  // each new status through `tell`.
  WatchText(std::unique_ptr<Console> text, platform::StopRequestWatch& stopRequests,
            std::function<void(const WatchStatus&)> tell);

  void show(const WatchChange& change) override;
  void showStatus(const WatchStatus& status) override;
  bool waitForChange(std::optional<std::chrono::milliseconds> due, platform::FolderWatch& folder) override;

 private:
  std::unique_ptr<Console> text_;
  platform::StopRequestWatch& stopRequests_;
  std::function<void(const WatchStatus&)> tell_;
  WatchStatus told_;
};

}  // namespace torvelin
