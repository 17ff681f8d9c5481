#pragma once
// A console that is a buffer of character cells (the Windows console): the
// whole screen written as cells, its keys read as whole key presses, and the
// stop requests that concern it. It has no job control to step aside for.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/stop_requests.h"

namespace torvelin::platform {

class CellConsole {
 public:
  struct Cell {
    char16_t glyph;       // every glyph of the display's code page is one UTF-16 unit
    std::uint8_t colour;  // the display's colour number, 0 to 15, on black
    bool operator==(const Cell&) const = default;
  };

  struct Cursor {
    int row;  // 1-based
    int column;
    bool visible;
    bool operator==(const Cursor&) const = default;
  };

  virtual ~CellConsole() = default;

  // False when the standard input is not the console: no keys can be read.
  virtual bool hasKeyboard() const = 0;

  // Shows the whole screen, `columns` cells a row, row by row, and the
  // cursor, and rings the bell when asked.
  virtual void drawCells(std::span<const Cell> cells, int columns, Cursor cursor, bool ringBell) = 0;
  // Writes UTF-8 text at the cursor as a stream of characters: after close,
  // in the buffer the console showed before.
  virtual void writeText(std::string_view text) = 0;
  // Waits until keys arrive or a stop request is recorded, at most
  // `timeout` (none: without limit), and gives the key presses read, maybe
  // none.
  virtual std::vector<KeyPress> readKeyPresses(std::optional<std::chrono::milliseconds> timeout) = 0;
  virtual StopRequests takeStopRequests() = 0;

  // Gives the console back for good.
  virtual void close() = 0;
};

}  // namespace torvelin::platform
