#pragma once
// torvelin-vga: the report as the VGA page in a window of its own; the pages
// saved as PNG images on the machine's own disk, and the charts saved so and
// shown in the window.

#include "program/program_parts.h"

namespace torvelin {

class WindowProgram final : public ProgramParts {
 public:
  explicit WindowProgram(platform::Platform& system);

  // A window no player can see could never be given a key: the run would
  // wait for ever. Refused where there is no display.
  void claimDisplay() override;
  PageSink* pagesKeptByDisplay() override { return nullptr; }
  // Where the window cannot be had after all, says why and gives a console
  // whose run fails at its first screen step, as it does without a display.
  std::unique_ptr<Console> openConsole(PageSink* pages) override;
  std::unique_ptr<WatchDisplay> openWatchDisplay() override;
  // The window is where the player looks, however it was started.
  bool showsFailureWords() override { return true; }
  bool showsPages() override { return true; }
  std::unique_ptr<SavedPages> savePagesIn(const std::string& directory) override;
  std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory) override;
  std::unique_ptr<LeagueCharts> leagueChartsIn(const std::string& directory) override;
};

}  // namespace torvelin
