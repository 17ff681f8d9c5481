#pragma once
// The browser page the web build runs in, as its display needs it: the
// canvas the screen is drawn on, the page's keyboard, and the place where the
// page offers what the run made. Only the web build has a page.

#include <chrono>
#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/keys.h"
#include "platform/scratch_file.h"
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
  // Adds `piece` to the end of the file made from the folder once the run is
  // over under `name`, begun at its first piece; the page keeps it on the
  // disk where the browser lets it, so that a long log's history takes no
  // memory of the tab.
  virtual void writeMadeFile(std::string_view name, std::string_view piece) = 0;
  // The file made under `name` is whole: offered.
  virtual void offerMadeFile(std::string_view name) = 0;
  // A chart of the history as a PNG image, with its text for a screen
  // reader: shown on the page below the results, and offered.
  virtual void showChart(std::string_view name, std::string_view png, std::string_view text) = 0;
  // A scratch file for what the history sets aside as it is made.
  virtual std::unique_ptr<ScratchFile> openScratchFile() = 0;
  // Why the file `name` could not be made, in words for the player.
  virtual void tellNotMade(std::string_view name, std::string_view why) = 0;
  // The picked folder as the run left it, its top the current directory
  // again (a failure may have left the run inside a track's directory).
  virtual FileSystem& folderAfterRun() = 0;
};

// The page of the web build, defined by its platform alone.
BrowserPage& browserPage();

}  // namespace torvelin::platform
