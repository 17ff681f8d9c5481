#pragma once
// The watch on a display that draws its own screen (a terminal, the window,
// the page): the pages the report lays out, without the prompts, the rows
// that changed marked, the status at the foot; the keys turn the pages and
// end the watch.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console_device.h"
#include "watch/watch_change.h"

namespace torvelin {

// The longest the watch waits for keys between two looks at the folder
// watch: a change is seen this long after it at most.
inline constexpr std::chrono::milliseconds watchTick{200};

// The status's lines, in the display's codes, for a failure that stands.
using StatusLinesOf = std::function<std::vector<std::string>(const StoppedBy&)>;

class WatchScreen final : public WatchDisplay {
 public:
  // The watch keeps `device` until it ends, and gives the display back then.
  // `statusOf` tells a failure in the program's own words.
  WatchScreen(std::unique_ptr<ConsoleDevice> device, StatusLinesOf statusOf);

  void show(const WatchChange& change) override;
  void showStatus(const WatchStatus& status) override;
  bool waitForChange(std::optional<std::chrono::milliseconds> due, platform::FolderWatch& folder) override;
  void giveBack() noexcept override;

 private:
  void draw();
  void turn(int step);
  void act(const KeyEvent& key);
  void actOn(const platform::StopRequests& requests);
  void suspend();
  void hungUp();

  std::unique_ptr<ConsoleDevice> device_;
  StatusLinesOf statusOf_;
  WatchPages pages_;
  std::size_t page_ = 0;
  WatchStatus status_;
};

}  // namespace torvelin
