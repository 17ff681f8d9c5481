#include "program/terminal_program.h"

#include <optional>

#include "command_line/build_features.h"
#include "console/plain_console.h"
#include "console/screen_console.h"
#include "console/terminal_device.h"
#include "platform/system_error.h"
#include "program/image_files.h"
#include "vga/page_files.h"
#include "vocabulary/refusal.h"
#include "screen/glyph_encoding.h"

namespace torvelin {
namespace {

constexpr ProgramIdentity terminalIdentity{
    "torvelin",
    "best lap speeds and the track records as an 80x30 screen, one section a page\n"
    "with an Enter prompt after each, and appends the same report, dated, to\n"
    "torvelin.txt in that directory, creating it when absent. When standard\n"
    "output is not a terminal the screen text goes to it as plain text; when\n"
    "standard input is not a terminal each prompt reads one line of it.\n",
    // The Windows console has a Pause and a Break key and no suspend.
    buildForWindows ? "  Enter             answer a prompt\n"
                      "  Ctrl+C            at a prompt: stop the run with *Break*\n"
                      "  Ctrl+Break        stop the run with *Break* at the next step\n"
                      "  Pause, Ctrl+S     pause until the next key (Ctrl+NumLock too)\n"
                      "  Ctrl+P            echo the screen text to the default printer on or off\n"
                      "  Right, Left       with --watch: the next page, the page before (Enter, Space,\n"
                      "                    Page Down and Page Up too); q or Esc ends the watch\n"
                    : "  Enter             answer a prompt\n"
                      "  Ctrl+C            at a prompt: stop the run with *Break*\n"
                      "  Ctrl+S            pause until the next key\n"
                      "  Ctrl+P            echo the screen text to the print spooler on or off\n"
                      "  Ctrl+Z            suspend; fg brings the screen back\n"
                      "  Right, Left       with --watch: the next page, the page before (Enter, Space,\n"
                      "                    Page Down and Page Up too); q or Esc ends the watch\n"};

}  // namespace

TerminalProgram::TerminalProgram(platform::Platform& system) : ProgramParts(terminalIdentity, buildForWindows ? windowsConsoleWords : posixTerminalWords, system) {}

std::unique_ptr<Console> TerminalProgram::openConsole(PageSink* pages) {
  platform::Platform& system = this->system();
  platform::StandardStreams& streams = system.streams();
  if (!streams.outputIsTerminal() || !system.terminalShowsScreen()) {
    // A terminal that cannot place its cursor is written to as a text
    // stream, in its character set.
    std::optional<GlyphEncoding> glyphs;
    if (streams.outputIsTerminal()) {
      try {
        glyphs.emplace(*system.terminalCharacterSet());
      } catch (const platform::SystemError&) {
        return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Unavailable, nullptr, pages);
      }
    }
    return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, watchedStopRequests(system), pages,
                                          glyphs);
  }
  try {
    auto terminal = makeTerminalDevice(system.openTerminal());
    return std::make_unique<ScreenConsole>(std::move(terminal), streams, system.openPrinter(), pages);
  } catch (const platform::SystemError&) {
    // The terminal would not be set up: the run says so at its first
    // screen step, in plain text.
    return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Unavailable, nullptr, pages);
  }
}

// The screen where the report's screen would be; the text where it would be
// plain text.
std::unique_ptr<WatchDisplay> TerminalProgram::openWatchDisplay() {
  platform::Platform& system = this->system();
  if (!system.streams().outputIsTerminal() || !system.terminalShowsScreen()) return watchAsText();
  try {
    return watchOnScreen(makeTerminalDevice(system.openTerminal()));
  } catch (const platform::SystemError&) {
    throw Refusal("the terminal would not take the screen's settings; redirect standard output to follow the "
                  "records as text");
  }
}

std::unique_ptr<SavedPages> TerminalProgram::savePagesIn(const std::string& directory) {
  return std::make_unique<vga::PageFiles>(directory);
}

std::unique_ptr<HistoryCharts> TerminalProgram::chartsIn(const std::string& directory) {
  return std::make_unique<ChartImages>(directory);
}

std::unique_ptr<LeagueCharts> TerminalProgram::leagueChartsIn(const std::string& directory) {
  return std::make_unique<LeagueChartImages>(directory);
}

}  // namespace torvelin
