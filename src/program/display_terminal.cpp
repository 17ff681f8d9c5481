#include "program/display.h"

#include <optional>

#include "command_line/build_features.h"
#include "console/plain_console.h"
#include "console/screen_console.h"
#include "console/terminal_device.h"
#include "platform/system_error.h"
#include "screen/glyph_encoding.h"

namespace torvelin {

const ProgramIdentity& programIdentity() {
  static constexpr ProgramIdentity torvelin{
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
                              : "  Enter             answer a prompt\n"
                                "  Ctrl+C            at a prompt: stop the run with *Break*\n"
                                "  Ctrl+S            pause until the next key\n"
                                "  Ctrl+P            echo the screen text to the print spooler on or off\n"
                                "  Ctrl+Z            suspend; fg brings the screen back\n"};
  return torvelin;
}

// A terminal, plain text or the failure at the first screen step: the
// report always has a way out.
void claimDisplay() {}

PageSink* pagesKeptByDisplay() { return nullptr; }

std::unique_ptr<Console> openConsole(platform::Platform& system, PageSink* pages) {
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
    try {
      return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, &system.watchStopRequests(),
                                            pages, glyphs);
    } catch (const platform::SystemError&) {
      // No watch to be had: the requests keep their ordinary effect.
      return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, nullptr, pages, glyphs);
    }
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

}  // namespace torvelin
