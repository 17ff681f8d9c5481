#include "program/live_watch.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/logger_lock.h"
#include "program/run_wrap_up.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/track_table.h"
#include "watch/last_change.h"
#include "watch/watch_log.h"
#include "watch/watch_loop.h"

namespace torvelin {
namespace {

// The pages --save-pages asked for, saved again after each change in the
// places of the last ones; a set a fault cut short is saved again whole
// each quiet second until it goes through.
class PagesSavedAgain final : public WatchKeeper {
 public:
  explicit PagesSavedAgain(SavedPages& pages) : pages_(pages) {}
  void keep(const WatchChange& change) override {
    last_ = change.pages.pages;
    catchUp();
  }
  WatchStatus status() const override {
    if (pages_.failed()) return {std::nullopt, pages_.fault()};
    return {std::nullopt, pages_.notice().empty() ? pages_.mended() : pages_.notice()};
  }
  bool behind() const override { return pages_.failed(); }
  void catchUp() override {
    pages_.startOver();
    for (const ScreenModel& page : last_) pages_.savePage(page);
  }

 private:
  SavedPages& pages_;
  std::vector<ScreenModel> last_;
};

// The watch's times. The tests shorten the quiet time with
// TORVELIN_WATCH_QUIET_MS (whole milliseconds, 1 to 60000), so that the
// end-to-end tests need not wait a second for each change, and the settling
// time with it in proportion; any other value leaves them as they are.
WatchTiming watchTiming() {
  WatchTiming timing;
  const char* quiet = std::getenv("TORVELIN_WATCH_QUIET_MS");
  if (quiet == nullptr) return timing;
  const std::string_view text(quiet);
  int milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (error == std::errc() && end == text.data() + text.size() && milliseconds >= 1 && milliseconds <= 60000) {
    timing.settling = timing.settling / timing.quiet.count() * milliseconds;
    timing.quiet = std::chrono::milliseconds(milliseconds);
  }
  return timing;
}

}  // namespace

int runLiveWatch(ProgramParts& program, SavedPages* savedPages, bool logs) {
  platform::Platform& system = program.system();
  std::unique_ptr<WatchDisplay> display = program.openWatchDisplay();
  SteadyTimer timer;
  const WatchParts parts{system.files(), system.clock(), timer,
                         [&system](const std::string& path) { return system.watchFolder(path); }, watchTiming(),
                         logs ? loggingWatchNote : showingWatchNote};
  // Only a watch that logs takes the folder's logger lock.
  std::optional<WatchLog> log;
  std::optional<PagesSavedAgain> pages;
  std::optional<LastChangeSaved> lastChange;
  std::vector<WatchKeeper*> keepers;
  if (logs) {
    const std::string tracks = matchPathIgnoringCase(system.files(), std::string(tracksFolderName));
    keepers.push_back(&log.emplace(system.files(), platform::openLoggerLock(tracks)));
  }
  if (savedPages != nullptr) {
    keepers.push_back(&pages.emplace(*savedPages));
    keepers.push_back(&lastChange.emplace(*savedPages));
  }
  const WatchEnding ending = runWatch(parts, *display, keepers);
  display->giveBack();
  return wrapUpRun(program, {ending.outputRefused.has_value(), savedPages, ending.termination,
                             [&display] { display.reset(); }});
}

}  // namespace torvelin
