#include "program/window_program.h"

#include <string>

#include "command_line/build_features.h"
#include "console/plain_console.h"
#include "console/screen_console.h"
#include "program/chart_window.h"
#include "program/image_files.h"
#include "vga/page_files.h"
#include "vga/window_device.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

// The window's own keys, as the game's machine has them (see window_keys.cpp):
// no suspend, and the printer echo and Break on their own keys.
const ProgramIdentity& windowIdentity() {
  static const std::string keys =
      std::string("  Enter             answer a prompt; Backspace, Del, Ins, Left, Right,\n"
                  "                    Ctrl+Left, Ctrl+Right, Home, End, Ctrl+End, Esc and Tab\n"
                  "                    edit the answer\n"
                  "  Ctrl+C            at a prompt: stop the run with *Break*\n"
                  "  Ctrl+Pause        stop the run with *Break* at the next step (Ctrl+Break)\n"
                  "  Pause             pause until the next key (Ctrl+NumLock too)\n"
                  "  Ctrl+PrtSc        echo the screen text to the ") +
      (buildForWindows ? "default printer" : "print spooler") +
      " on or off\n"
      "  Alt+letter        ring the bell; nothing is typed\n"
      "  F11               switch between the window and the full screen\n"
      "  Right, Left       with --watch: the next page, the page before (Enter, Space,\n"
      "                    Page Down and Page Up too); q or Esc ends the watch\n";
  static const ProgramIdentity torvelinVga{
      "torvelin-vga",
      "best lap speeds and the track records as the 640x480 VGA page in a window,\n"
      "one section a page with an Enter prompt after each, and appends the same\n"
      "report, dated, to torvelin.txt in that directory, creating it when absent.\n",
      keys};
  return torvelinVga;
}

}  // namespace

WindowProgram::WindowProgram(platform::Platform& system) : ProgramParts(windowIdentity(), buildForWindows ? windowsWindowWords : posixWindowWords, system) {}

void WindowProgram::claimDisplay() {
  try {
    vga::checkDisplay();
  } catch (const vga::NoDisplayError& refusal) {
    throw Refusal(std::string("no display to open a window on (") + refusal.what() +
                  "); run torvelin in a terminal instead");
  }
}

std::unique_ptr<Console> WindowProgram::openConsole(PageSink* pages) {
  platform::Platform& system = this->system();
  try {
    auto window = std::make_unique<vga::WindowDevice>(watchedStopRequests(system));
    return std::make_unique<ScreenConsole>(std::move(window), system.streams(), system.openPrinter(), pages);
  } catch (const vga::WindowError& refusal) {
    messages().complain(refusal.what());
    return std::make_unique<PlainConsole>(system.streams(), PlainConsole::Display::Unavailable, nullptr, pages);
  }
}

std::unique_ptr<WatchDisplay> WindowProgram::openWatchDisplay() {
  try {
    return watchOnScreen(std::make_unique<vga::WindowDevice>(watchedStopRequests(system())));
  } catch (const vga::WindowError& refusal) {
    throw Refusal(refusal.what());
  }
}

std::unique_ptr<SavedPages> WindowProgram::savePagesIn(const std::string& directory) {
  return std::make_unique<vga::PageFiles>(directory);
}

std::unique_ptr<HistoryCharts> WindowProgram::chartsIn(const std::string& directory) {
  return std::make_unique<ChartWindow>(directory, system());
}

std::unique_ptr<LeagueCharts> WindowProgram::leagueChartsIn(const std::string& directory) {
  return std::make_unique<LeagueChartImages>(directory);
}

}  // namespace torvelin
