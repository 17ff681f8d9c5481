#include "program/live_watch.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/run_wrap_up.h"
#include "watch/watch_log.h"
#include "watch/watch_loop.h"

namespace torvelin {
namespace {

// The pages --save-pages asked for, saved again after each change in the
// places of the last ones.
class PagesSavedAgain final : public WatchKeeper {
 public:
  explicit PagesSavedAgain(SavedPages& pages) : pages_(pages) {}
  void keep(const WatchChange& change) override {
    pages_.startOver();
    for (const ScreenModel& page : change.pages.pages) pages_.savePage(page);
  }
  WatchStatus status() const override { return {std::nullopt, pages_.failed() ? pages_.fault() : pages_.notice()}; }

 private:
  SavedPages& pages_;
};

}  // namespace

int runLiveWatch(ProgramParts& program, SavedPages* savedPages, bool logs) {
  platform::Platform& system = program.system();
  std::unique_ptr<WatchDisplay> display = program.openWatchDisplay();
  SteadyTimer timer;
  const WatchParts parts{system.files(), system.clock(), timer,
                         [&system](const std::string& path) { return system.watchFolder(path); }, WatchTiming{}};
  WatchLog log(system.files());
  std::optional<PagesSavedAgain> pages;
  std::vector<WatchKeeper*> keepers;
  if (logs) keepers.push_back(&log);
  if (savedPages != nullptr) keepers.push_back(&pages.emplace(*savedPages));
  const WatchEnding ending = runWatch(parts, *display, keepers);
  display->giveBack();
  return wrapUpRun(program, {ending.outputRefused.has_value(), savedPages, ending.termination,
                             [&display] { display.reset(); }});
}

}  // namespace torvelin
