#include "console/terminal_device.h"

#include <algorithm>
#include <array>

#include "screen/cp437.h"

namespace torvelin {
namespace {

TerminalSize sizeOf(const platform::TerminalExtent& extent) { return {extent.rows, extent.columns}; }

}  // namespace

std::variant<ScreenRenderer, TerminalDevice::DrawnCells> TerminalDevice::shownOn(const platform::Terminal& terminal) {
  if (terminal.takesCells()) return DrawnCells{};
  return ScreenRenderer(terminal.hasTrueColour() ? ColourMode::TrueColour : ColourMode::Sixteen,
                        sizeOf(terminal.extent()), GlyphEncoding(terminal.characterSet()));
}

TerminalDevice::TerminalDevice(std::unique_ptr<platform::Terminal> terminal)
    : terminal_(std::move(terminal)), shown_(shownOn(*terminal_)), decoder_(terminal_->keySequences()) {}

void TerminalDevice::show(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  if (DrawnCells* drawn = std::get_if<DrawnCells>(&shown_)) {
    drawCells(*drawn, screen, cursorVisible, ringBell);
    return;
  }
  const std::string frame = std::get<ScreenRenderer>(shown_).render(screen, cursorVisible, ringBell);
  if (!frame.empty()) terminal_->write(frame);
}

void TerminalDevice::invalidate() {
  if (DrawnCells* drawn = std::get_if<DrawnCells>(&shown_)) {
    drawn->cursor.reset();
  } else {
    std::get<ScreenRenderer>(shown_).invalidate();
  }
}

// A terminal of cells takes the whole screen in one call, and only when
// something on it changed.
void TerminalDevice::drawCells(DrawnCells& drawn, const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  // Column 81 stands for "after the last column": the cursor waits there.
  const platform::TerminalCursor cursor{screen.row(), std::min(screen.column(), screenColumns), cursorVisible};
  if (!ringBell && drawn.cursor == cursor && drawn.cells == screen.cells()) return;
  std::array<platform::TerminalCell, std::tuple_size_v<ScreenCells>> cells{};
  std::ranges::transform(screen.cells(), cells.begin(), [](const ScreenCell& shown) {
    return platform::TerminalCell{static_cast<char16_t>(cp437Glyph(shown.code)), shown.colour};
  });
  terminal_->drawCells(cells, screenColumns, cursor, ringBell);
  drawn.cells = screen.cells();
  drawn.cursor = cursor;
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
  if (requests.screenResized) fitToTerminal();
  return requests;
}

// The terminal is back in its own mode: plain text, with the line end its
// output expects.
void TerminalDevice::writeAfterClose(std::string_view line) { terminal_->write(std::string(line) + "\r\n"); }

// A terminal of bytes may have another size now: the renderer takes it and
// draws everything again. A terminal of cells keeps its own 80 x 30.
void TerminalDevice::fitToTerminal() {
  if (ScreenRenderer* renderer = std::get_if<ScreenRenderer>(&shown_)) renderer->resize(sizeOf(terminal_->extent()));
}

void TerminalDevice::suspend() {
  terminal_->suspend();
  fitToTerminal();
  invalidate();
}

}  // namespace torvelin
