#include "vga/canvas_device.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

#include "screen/cp437.h"

namespace torvelin::vga {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A canvas's pixels are red, green, blue and alpha bytes in that order.
std::uint32_t packForCanvas(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  static_assert(std::endian::native == std::endian::little, "the canvas's bytes are packed little-endian");
  return 0xFF000000u | (std::uint32_t{blue} << 16) | (std::uint32_t{green} << 8) | red;
}

const FramePalette canvasPalette = framePalette(packForCanvas);

// A typed character the code page lacks is a key without a function: the
// line editor rings the bell for it.
KeyEvent programKey(const platform::PageKey& pressed) {
  if (pressed.key.key != Key::Character) return pressed.key;
  const std::optional<std::uint8_t> code = cp437CodeOf(pressed.character);
  return code ? KeyEvent{Key::Character, *code} : KeyEvent{Key::Unassigned};
}

// The screen's rows as text, the blank rows at its foot dropped.
std::string textOf(const ScreenModel& screen) {
  std::string text;
  std::size_t kept = 0;
  for (int row = 1; row <= screenRows; ++row) {
    if (row > 1) text += '\n';
    text += cp437ToUtf8(screen.rowText(row));
    if (!screen.rowText(row).empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

const platform::PixelRows wholeFrame{0, pageHeight};

}  // namespace

CanvasDevice::CanvasDevice(platform::BrowserPage& page) : page_(page) {}

void CanvasDevice::show(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  if (closed_) return;
  if (ringBell) page_.canvas().ringBell();
  const FrameCursor cursor = cursorOf(screen, cursorVisible);
  const bool cellsChanged = !shownValid_ || screen.cells() != shown_.cells();
  if (!cellsChanged && cursor == cursor_) return;
  if (cellsChanged) {
    shown_ = screen;
    shownValid_ = true;
    drawn_ = false;
    rasterised_ = false;
    changed_ = wholeFrame;
  }
  if (cursor != cursor_) {
    // A cursor that moves shows at once, as a typed character's does.
    cursorSince_ = steady_clock::now();
    if (cursor_.visible) touchRow(cursor_.row);
    cursor_ = cursor;
    if (cursor_.visible) touchRow(cursor_.row);
    drawn_ = false;
  }
}

void CanvasDevice::touchRow(int row) {
  const platform::PixelRows cell{(row - 1) * glyphHeight, glyphHeight};
  if (changed_.count == 0) {
    changed_ = cell;
    return;
  }
  const int first = std::min(changed_.first, cell.first);
  const int end = std::max(changed_.first + changed_.count, cell.first + cell.count);
  changed_ = {first, end - first};
}

void CanvasDevice::drawWhenChanged() {
  if (drawn_ || closed_ || !shownValid_) return;
  if (!rasterised_) {
    rasterisePage(shown_, pixels_);
    rasterised_ = true;
    page_.canvas().showText(textOf(shown_));
  }
  present();
}

void CanvasDevice::present() {
  if (closed_ || !shownValid_) return;
  drawn_ = true;
  shownLit_ = cursorLit(cursorSince_, steady_clock::now());
  paintFrame(pixels_, canvasPalette, cursor_, shownLit_, frame_);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame_.data());
  page_.canvas().draw(std::span(bytes, frame_.size() * sizeof(std::uint32_t)), pageWidth, pageHeight,
                      std::exchange(changed_, {}));
}

std::vector<KeyEvent> CanvasDevice::readKeys(std::optional<milliseconds> timeout) {
  const steady_clock::time_point start = steady_clock::now();
  // The program waits, if only for keys already typed: the page can show the
  // screen now.
  if (timeout != milliseconds(0)) drawWhenChanged();
  take(page_.keyboard().readKeys(milliseconds(0)));
  while (!gives()) {
    const milliseconds waited = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
    if (timeout && waited >= *timeout) break;
    std::optional<milliseconds> wait;
    if (timeout) wait = *timeout - waited;
    // A blinking cursor is drawn again at each change of its phase.
    if (cursor_.visible && !closed_) {
      if (cursorLit(cursorSince_, steady_clock::now()) != shownLit_) {
        touchRow(cursor_.row);
        present();
      }
      const milliseconds untilChange = untilCursorPhaseChanges(cursorSince_, steady_clock::now());
      wait = wait ? std::min(*wait, untilChange) : untilChange;
    }
    take(page_.keyboard().readKeys(wait));
  }
  return std::exchange(keys_, {});
}

void CanvasDevice::take(const std::vector<platform::PageKey>& keys) {
  for (const platform::PageKey& key : keys) keys_.push_back(programKey(key));
  if (page_.keyboard().takeStopRequests().breakRequested) breakRequested_ = true;
}

void CanvasDevice::discardKeys() {
  page_.keyboard().discardKeys();
  keys_.clear();
}

platform::StopRequests CanvasDevice::takeStopRequests() {
  take({});
  platform::StopRequests requests;
  requests.breakRequested = std::exchange(breakRequested_, false);
  return requests;
}

// The page keeps the text of the last page shown: the blank screen has none
// to tell.
void CanvasDevice::close() {
  if (closed_) return;
  shown_.clear();
  cursor_ = {};
  shownValid_ = true;
  rasterisePage(shown_, pixels_);
  changed_ = wholeFrame;
  present();
  closed_ = true;
}

}  // namespace torvelin::vga
