#pragma once
// The page's keyboard: each KeyboardEvent the page passes on becomes a key
// of the program, Ctrl+Break a stop request, and the wait for keys gives the
// browser its turn.

#include <deque>
#include <string_view>

#include "platform/browser_page.h"

namespace torvelin::platform {

// The modifier state of a KeyboardEvent, one bit each, as the page passes it.
enum PageModifier : unsigned {
  pageCtrl = 1,
  pageAlt = 2,
  pageShift = 4,
  pageMeta = 8,
  pageAltGraph = 16,
};

enum class PageKeyAction {
  None,        // a key of the browser's or the system's: Shift, Cmd+C, a dead key
  ProgramKey,  // `key` goes to the program
  Break,       // Ctrl+Break: a stop request
};

struct PageKeyPress {
  PageKeyAction action = PageKeyAction::None;
  PageKey key{};
  // The browser must not act on the key as well: it prints on Ctrl+P,
  // scrolls on the arrows, moves the focus on Tab. Function keys and other
  // Ctrl combinations stay the browser's.
  bool keptFromBrowser = false;
};

// `key` and `code` as the KeyboardEvent names them (its key value in UTF-8,
// and the physical key), `modifiers` PageModifier bits.
PageKeyPress translatePageKey(std::string_view key, std::string_view code, unsigned modifiers, bool repeated);

class PageKeyQueue final : public PageKeyboard {
 public:
  // A key press on the page; true when the browser must not act on it.
  bool press(std::string_view key, std::string_view code, unsigned modifiers, bool repeated);

  std::vector<PageKey> readKeys(std::optional<std::chrono::milliseconds> timeout) override;
  void discardKeys() override;
  StopRequests takeStopRequests() override;

  // Keys beyond this many waiting are dropped, as a full keyboard buffer
  // drops them; the console's own type-ahead is much larger.
  static constexpr std::size_t room = 1024;

 private:
  std::deque<PageKey> keys_;
  bool breakRequested_ = false;
};

}  // namespace torvelin::platform
