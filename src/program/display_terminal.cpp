#include "program/display.h"

#include <optional>

#include "screen/glyph_encoding.h"
#include "console/plain_console.h"
#include "console/terminal_device.h"
#include "platform/system_error.h"

namespace torvelin {

std::string_view programName() { return "torvelin"; }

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
    return makeTerminalConsole(system.openTerminal(), streams, pages);
  } catch (const platform::SystemError&) {
    // The terminal would not be set up: the run says so at its first
    // screen step, in plain text.
    return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Unavailable, nullptr, pages);
  }
}

}  // namespace torvelin
