#include "console/terminal_device.h"

#include <algorithm>
#include <array>

#include "screen/cp437.h"

namespace torvelin {
namespace {

TerminalSize sizeOf(const platform::TerminalExtent& extent) { return {extent.rows, extent.columns}; }

}  // namespace

TerminalDevice::TerminalDevice(std::unique_ptr<platform::Terminal> terminal)
    : terminal_(std::move(terminal)),
      renderer_(terminal_->hasTrueColour() ? ColourMode::TrueColour : ColourMode::Sixteen,
                sizeOf(terminal_->extent()), GlyphEncoding(terminal_->characterSet())),
      decoder_(terminal_->keySequences()) {}

void TerminalDevice::show(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  if (terminal_->takesCells()) {
    drawCells(screen, cursorVisible, ringBell);
    return;
  }
  const std::string frame = renderer_.render(screen, cursorVisible, ringBell);
  if (!frame.empty()) terminal_->write(frame);
}

void TerminalDevice::invalidate() {
  renderer_.invalidate();
  drawnCursor_.reset();
}

// A terminal of cells takes the whole screen in one call, and only when
// something on it changed.
void TerminalDevice::drawCells(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  // Column 81 stands for "after the last column": the cursor waits there.
  const platform::TerminalCursor cursor{screen.row(), std::min(screen.column(), screenColumns), cursorVisible};
  if (!ringBell && drawnCursor_ == cursor && drawnScreen_ == screen.cells()) return;
  std::array<platform::TerminalCell, std::tuple_size_v<ScreenCells>> cells{};
  std::ranges::transform(screen.cells(), cells.begin(), [](const ScreenCell& shown) {
    return platform::TerminalCell{static_cast<char16_t>(cp437Glyph(shown.code)), shown.colour};
  });
  terminal_->drawCells(cells, screenColumns, cursor, ringBell);
  drawnScreen_ = screen.cells();
  drawnCursor_ = cursor;
}

// A terminal of key presses gives each key whole. Of bytes, a sequence
// begun but not finished waits no longer than the decoder's deadline: a lone
// Esc is a key once that has passed.
std::vector<KeyEvent> TerminalDevice::readKeys(std::optional<std::chrono::milliseconds> timeout) {
  if (terminal_->givesKeyPresses()) {
    std::vector<KeyEvent> keys;
    for (const platform::KeyPress& press : terminal_->readKeyPresses(timeout)) keys.push_back(keyOf(press));
    return keys;
  }
  if (const std::optional<KeyTime> deadline = decoder_.deadline()) {
    const std::chrono::milliseconds untilDeadline = std::max(*deadline - terminal_->now(), std::chrono::milliseconds(0));
    timeout = timeout ? std::min(*timeout, untilDeadline) : untilDeadline;
  }
  const std::string bytes = terminal_->readKeys(timeout);
  const std::chrono::milliseconds arrived = terminal_->now();
  std::vector<KeyEvent> keys;
  if (!bytes.empty()) keys = decoder_.feed(bytes, arrived);
  const std::vector<KeyEvent> expired = decoder_.expire(arrived);
  keys.insert(keys.end(), expired.begin(), expired.end());
  return keys;
}

void TerminalDevice::discardKeys() {
  // Everything that has arrived so far, but no waiting.
  const std::chrono::milliseconds noWait(0);
  for (int round = 0; round < 64; ++round) {
    const bool none = terminal_->givesKeyPresses() ? terminal_->readKeyPresses(noWait).empty()
                                                   : terminal_->readKeys(noWait).empty();
    if (none) break;
  }
  decoder_.reset();
}

platform::StopRequests TerminalDevice::takeStopRequests() {
  const platform::StopRequests requests = terminal_->takeStopRequests();
  if (requests.screenResized) renderer_.resize(sizeOf(terminal_->extent()));
  return requests;
}

// The terminal is back in its own mode: plain text, with the line end its
// output expects.
void TerminalDevice::writeAfterClose(std::string_view line) { terminal_->write(std::string(line) + "\r\n"); }

void TerminalDevice::suspend() {
  terminal_->suspend();
  renderer_.resize(sizeOf(terminal_->extent()));
  drawnCursor_.reset();
}

}  // namespace torvelin
