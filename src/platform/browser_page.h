#pragma once
// The browser page the web build runs in, as its display needs it: the
// canvas the screen is drawn on, the page's keyboard, and the place where the
// page offers what the run made. Only the web build has a page.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/keys.h"
#include "platform/stop_requests.h"

namespace torvelin::platform {

// One key press on the page: a key as the program knows it; for a typed
// character (Key::Character) the character itself, whose code page byte the
// display knows.
struct PageKey {
  KeyEvent key;
  char32_t character = 0;
  bool operator==(const PageKey&) const = default;
};

// The pixel rows of a frame that differ from the frame drawn before.
struct PixelRows {
  int first = 0;
  int count = 0;
  bool operator==(const PixelRows&) const = default;
};

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;
  // Shows `rgba`: `width` x `height` pixels, row by row from the top, each
  // red, green, blue and alpha bytes, of which only the `changed` rows need
  // drawing again.
  virtual void draw(std::span<const std::uint8_t> rgba, int width, int height, PixelRows changed) = 0;
  // The screen's text as it is drawn, in UTF-8, a line feed after each row
  // but the last, the blank rows at the foot dropped: for those who read
  // the page with a screen reader.
  virtual void showText(std::string_view text) = 0;
  virtual void ringBell() = 0;
};

class PageKeyboard {
 public:
  virtual ~PageKeyboard() = default;
  // The keys pressed and not yet given out, waiting at most `timeout` (none:
  // until a key comes or a stop request is made); the page goes on meanwhile.
  virtual std::vector<PageKey> readKeys(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Drops every key pressed and not yet given out, those the page has still
  // to hand over included.
  virtual void discardKeys() = 0;
  // Ctrl+Break, given out once.
  virtual StopRequests takeStopRequests() = 0;
};

class BrowserPage {
 public:
  virtual ~BrowserPage() = default;
  virtual PageCanvas& canvas() = 0;
  virtual PageKeyboard& keyboard() = 0;
  // Offers one page of the run as a PNG image; pages are offered in the
  // order shown.
  virtual void offerPageImage(std::string_view png) = 0;
  // Offers a file made from the folder once the run is over, under `name`.
  virtual void offerFile(std::string_view name, std::string_view bytes) = 0;
  // The picked folder as the run left it, its top the current directory
  // again (a failure may have left the run inside a track's directory).
  virtual FileSystem& folderAfterRun() = 0;
};

// The page of the web build, defined by its platform alone.
BrowserPage& browserPage();

}  // namespace torvelin::platform
