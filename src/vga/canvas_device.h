#pragma once
// The console's device on a browser page: the page drawn pixel for pixel on
// its canvas, its text beside it for a screen reader, a blinking cursor at
// prompts, the bell, and the keys of the page's keyboard. The browser shows a
// frame only once the program waits, so the canvas is drawn then, with the
// screen as it stands, and only the rows that changed.

#include <chrono>
#include <vector>

#include "console/console_device.h"
#include "platform/browser_page.h"
#include "vga/page_frame.h"

namespace torvelin::vga {

class CanvasDevice final : public ConsoleDevice {
 public:
  explicit CanvasDevice(platform::BrowserPage& page);

  bool hasKeyboard() const override { return true; }
  void show(const ScreenModel& screen, bool cursorVisible, bool ringBell) override;
  void invalidate() override { shownValid_ = false; }
  std::vector<KeyEvent> readKeys(std::optional<std::chrono::milliseconds> timeout) override;
  void discardKeys() override;
  platform::StopRequests takeStopRequests() override;
  // A page is never suspended; the screen is simply drawn again.
  void suspend() override { drawn_ = false; }
  // The display given back: the canvas goes blank.
  void close() override;
  // The page has a keyboard, so a failure is read on the canvas before it
  // goes blank: nothing is left to write afterwards.
  void writeAfterClose(std::string_view) override {}

 private:
  // Draws the screen last shown, when it has changed since it was drawn.
  void drawWhenChanged();
  void present();
  // Marks the cell row `row` (1-based) of the frame to be drawn again.
  void touchRow(int row);
  bool gives() const { return !keys_.empty() || breakRequested_; }
  void take(const std::vector<platform::PageKey>& keys);

  platform::BrowserPage& page_;
  ScreenModel shown_;
  bool drawn_ = false;  // the canvas shows shown_
  bool rasterised_ = false;  // pixels_ are shown_'s
  platform::PixelRows changed_;  // of the frame, since it was last drawn
  PagePixels pixels_;
  std::vector<std::uint32_t> frame_;
  bool shownValid_ = false;
  FrameCursor cursor_;
  bool shownLit_ = false;
  std::chrono::steady_clock::time_point cursorSince_{};
  std::vector<KeyEvent> keys_;
  bool breakRequested_ = false;
  bool closed_ = false;
};

}  // namespace torvelin::vga
