#pragma once
// The watch: the records shown live while the game writes them. It reads
// the sixteen record files and shows the report on its display; then, each
// time the tracks folder has changed and gone quiet, reads them again and,
// where a row of the report changed, shows the report again with those rows
// marked and gives it to each keeper (the log, the saved pages). A failure
// that persists is shown as the status, and the watch goes on. Only the
// display's keys and stop requests end it, each between two steps.

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folder_watch.h"
#include "watch/watch_change.h"
#include "watch/watch_report.h"
#include "watch/watch_schedule.h"

namespace torvelin {

// Milliseconds on a clock that never goes back.
class WatchTimer {
 public:
  virtual ~WatchTimer() = default;
  virtual std::chrono::milliseconds now() = 0;
};

// The standard library's steady clock.
class SteadyTimer final : public WatchTimer {
 public:
  std::chrono::milliseconds now() override;
};

// What every watch reads and times by.
struct WatchParts {
  platform::FileSystem& files;
  platform::Clock& clock;  // the report's date and time
  WatchTimer& timer;
  // Watches the folder of that name in the current directory.
  std::function<std::unique_ptr<platform::FolderWatch>(const std::string&)> watchFolder;
  WatchTiming timing{};
  // What the last page says of the log: whether this watch appends.
  ClosingNote closingNote = loggingWatchNote;
};

// Runs the watch on `display`, each new state kept by `keepers` in turn,
// until the display's keys or requests end it. The status tells the first
// keeper's failure that stands. The caller gives the display back.
WatchEnding runWatch(const WatchParts& parts, WatchDisplay& display, std::span<WatchKeeper* const> keepers);

}  // namespace torvelin
