#include "console/cell_console_device.h"

#include <algorithm>
#include <array>

#include "screen/cp437.h"
#include "screen/key_decoder.h"

namespace torvelin {

CellConsoleDevice::CellConsoleDevice(std::unique_ptr<platform::CellConsole> console) : console_(std::move(console)) {}

// The console takes the whole screen in one call, and only when something
// on it changed.
void CellConsoleDevice::show(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  // Column 81 stands for "after the last column": the cursor waits there.
  const platform::CellConsole::Cursor cursor{screen.row(), std::min(screen.column(), screenColumns), cursorVisible};
  if (!ringBell && drawnCursor_ == cursor && drawnCells_ == screen.cells()) return;
  std::array<platform::CellConsole::Cell, std::tuple_size_v<ScreenCells>> cells{};
  std::ranges::transform(screen.cells(), cells.begin(), [](const ScreenCell& shown) {
    return platform::CellConsole::Cell{static_cast<char16_t>(cp437Glyph(shown.code)), shown.colour};
  });
  console_->drawCells(cells, screenColumns, cursor, ringBell);
  drawnCells_ = screen.cells();
  drawnCursor_ = cursor;
}

// Each key comes whole: nothing waits to be told from the start of a
// longer sequence.
std::vector<KeyEvent> CellConsoleDevice::readKeys(std::optional<std::chrono::milliseconds> timeout) {
  std::vector<KeyEvent> keys;
  for (const platform::KeyPress& press : console_->readKeyPresses(timeout)) keys.push_back(keyOf(press));
  return keys;
}

void CellConsoleDevice::discardKeys() {
  // Everything that has arrived so far, but no waiting.
  for (int round = 0; round < 64; ++round) {
    if (console_->readKeyPresses(std::chrono::milliseconds(0)).empty()) break;
  }
}

// The console shows its user's buffer again: the line goes there, with the
// line end a console expects.
void CellConsoleDevice::writeAfterClose(std::string_view line) { console_->writeText(std::string(line) + "\r\n"); }

// A console of cells has no job control: there is nothing to step aside for,
// and the screen is drawn afresh, as after any suspend. It keeps its own
// 80 x 30 whatever its window's size.
void CellConsoleDevice::suspend() { invalidate(); }

}  // namespace torvelin
