#pragma once
// torvelin: the report on the terminal, or as plain text where standard
// output is none or cannot show the screen; the pages and the charts saved
// as PNG images on the machine's own disk.

#include "program/program_parts.h"

namespace torvelin {

class TerminalProgram final : public ProgramParts {
 public:
  explicit TerminalProgram(platform::Platform& system);

  // A terminal, plain text or the failure at the first screen step: the
  // report always has a way out.
  void claimDisplay() override {}
  PageSink* pagesKeptByDisplay() override { return nullptr; }
  std::unique_ptr<Console> openConsole(PageSink* pages) override;
  std::unique_ptr<WatchDisplay> openWatchDisplay() override;
  // Only in a console window of its own: a terminal keeps the failure's
  // line on standard error in view, and the window such a console is
  // closes with the program.
  bool showsFailureWords() override { return system().consoleIsItsOwn(); }
  // Where the report would be drawn as a screen.
  bool showsPages() override {
    return system().streams().outputIsTerminal() && system().terminalShowsScreen();
  }
  std::unique_ptr<SavedPages> savePagesIn(const std::string& directory) override;
  std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory) override;
  std::unique_ptr<LeagueCharts> leagueChartsIn(const std::string& directory) override;
};

}  // namespace torvelin
