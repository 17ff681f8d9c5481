#pragma once
// The watch: the records shown live while the game writes them. It reads
// the sixteen record files, shows the report's pages without the prompts
// and appends the report to the log where its latest report is not the
// same already; then, each time the tracks folder has
// changed and gone quiet, reads them again, and where a row of the report
// changed, shows the pages again with those rows marked, appends the report
// once more, saves the pages again and, without a display, writes the
// report's text. A failure that persists is shown on a status line, and the
// watch goes on. Only keys and stop requests end it, each between two steps.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/console_device.h"
#include "console/page_sink.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folder_watch.h"
#include "platform/stop_requests.h"
#include "report/report_output.h"
#include "watch/watch_report.h"
#include "watch/watch_schedule.h"
#include "watch/watch_status.h"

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

// The longest a watch with a display waits for keys between two looks at
// the folder watch: a change is seen this long after it at most.
inline constexpr std::chrono::milliseconds watchTick{200};
// The longest a watch without a display waits on the folder watch, which
// ends the wait at a change, between two looks at the stop requests.
inline constexpr std::chrono::milliseconds watchIdleWait{1000};

struct WatchParts {
  platform::FileSystem& files;
  platform::Clock& clock;  // the report's date and time
  WatchTimer& timer;
  // Watches the folder of that name in the current directory.
  std::function<std::unique_ptr<platform::FolderWatch>(const std::string&)> watchFolder;
  // Where the pages are shown and the keys come from; none where the
  // report's text goes to `text` at each change instead.
  ConsoleDevice* display = nullptr;
  ScreenChannel* text = nullptr;
  // Without a display: where the stop requests come from, where they can be
  // watched, and where a failure that persists is told, once.
  platform::StopRequestWatch* stopRequests = nullptr;
  std::function<void(const WatchFailure&)> tellFailure = [](const WatchFailure&) {};
  // The pages saved again after each change (--save-pages), where given,
  // and the fault that stopped their saving, if one did.
  PageSink* pages = nullptr;
  std::function<std::string()> pagesFault = [] { return std::string(); };
  // The status's lines, in the display's codes, for a failure that
  // persists: the program tells it in its own words, the path whole.
  std::function<std::vector<std::string>(const WatchFailure&)> statusOf = [](const WatchFailure& failure) {
    return statusLines(failure, posixTerminalWords);
  };
  // False with --no-log: the watch only shows.
  bool logs = true;
  WatchTiming timing{};
};

struct WatchEnding {
  // Asked for by the system or the user: the process must still end the
  // way the request expects.
  std::optional<platform::TerminationRequest> termination;
  // Standard output refused the report's text: there was nowhere left to
  // show it.
  std::optional<WatchFailure> outputRefused;
};

// Runs the watch until a key or a request ends it. Gives the display back
// only to a suspend: the caller closes it.
WatchEnding runWatch(const WatchParts& parts);

}  // namespace torvelin
