#pragma once
// The terminal the screen is shown on, as the console needs it: frames out
// (bytes, or whole cells where the terminal is a cell buffer), key bytes in,
// the stop requests that concern it, and stepping aside for a suspend.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/character_set.h"
#include "platform/keys.h"
#include "platform/stop_requests.h"
#include "platform/system_error.h"

namespace torvelin::platform {

struct TerminalExtent {
  int rows;
  int columns;
};

// One character cell of a terminal that is a buffer of cells.
struct TerminalCell {
  char16_t glyph;       // every glyph of the display's code page is one UTF-16 unit
  std::uint8_t colour;  // the display's colour number, 0 to 15, on black
  bool operator==(const TerminalCell&) const = default;
};

struct TerminalCursor {
  int row;  // 1-based
  int column;
  bool visible;
  bool operator==(const TerminalCursor&) const = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // False when the standard input is not the terminal: no keys can be read.
  virtual bool hasKeyboard() const = 0;
  // Whether the terminal says it shows 24-bit colour.
  virtual bool hasTrueColour() const = 0;
  virtual TerminalExtent extent() const = 0;
  // The character set the terminal shows.
  virtual const CharacterSet& characterSet() const = 0;
  // The strings the terminal is known to send for keys.
  virtual KeySequences keySequences() const = 0;

  // Writes one frame with a single write where the terminal takes it.
  virtual void write(std::string_view frame) = 0;
  // True for a terminal that is a buffer of character cells: it is drawn
  // with drawCells, never with frames of bytes.
  virtual bool takesCells() const { return false; }
  // Shows the whole screen, `columns` cells a row, row by row, and the
  // cursor, and rings the bell when asked.
  virtual void drawCells(std::span<const TerminalCell> cells, int columns, TerminalCursor cursor, bool ringBell);
  // Waits until keys arrive or a stop request is recorded, at most
  // `timeout` (none: without limit), and gives the bytes read, maybe none.
  virtual std::string readKeys(std::optional<std::chrono::milliseconds> timeout);
  // True for a terminal whose keys come as whole key presses (a console of
  // key records): it is read with readKeyPresses, never with readKeys.
  virtual bool givesKeyPresses() const { return false; }
  // As readKeys, for a terminal that gives key presses.
  virtual std::vector<KeyPress> readKeyPresses(std::optional<std::chrono::milliseconds> timeout);
  // Milliseconds on a clock that never goes back.
  virtual std::chrono::milliseconds now() const = 0;
  virtual StopRequests takeStopRequests() = 0;

  // Gives the terminal back, stops the process until the shell continues it,
  // then takes the terminal again. The screen must then be drawn afresh.
  virtual void suspend() = 0;
  // Gives the terminal back for good.
  virtual void close() = 0;
};

// Only a terminal that takes cells is ever asked to draw them; a terminal is
// read the one way it gives its keys.
inline void Terminal::drawCells(std::span<const TerminalCell>, int, TerminalCursor, bool) {
  throw SystemError("drawCells", ErrorKind::badHandle);
}
inline std::string Terminal::readKeys(std::optional<std::chrono::milliseconds>) {
  throw SystemError("readKeys", ErrorKind::badHandle);
}
inline std::vector<KeyPress> Terminal::readKeyPresses(std::optional<std::chrono::milliseconds>) {
  throw SystemError("readKeyPresses", ErrorKind::badHandle);
}

}  // namespace torvelin::platform
