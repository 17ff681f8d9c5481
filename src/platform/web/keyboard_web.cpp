#include "keyboard_web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <utility>

namespace torvelin::platform {
namespace {

using std::chrono::milliseconds;

// Gives the page its turn until a key is pressed on it or `milliseconds`
// have passed (-1: until a key). Outside a page (the tests under node) no
// key ever comes: the wait is a short sleep.
EM_ASYNC_JS(void, waitForPageKey, (int milliseconds), {
  await new Promise(resolve => {
    const timer = setTimeout(resolve, milliseconds >= 0 || !Module.keyboard ? Math.max(milliseconds, 1) : 2147483647);
    if (Module.keyboard) {
      Module.keyboard.onNextKey(() => {
        clearTimeout(timer);
        resolve();
      });
    }
  });
});

struct NamedKey {
  std::string_view name;
  Key key;
  Key withCtrl;
};

// The KeyboardEvent key values of the editing keys.
constexpr std::array namedKeys{
    NamedKey{"Enter", Key::Enter, Key::Enter},
    NamedKey{"Backspace", Key::Backspace, Key::Backspace},
    NamedKey{"Delete", Key::Delete, Key::Delete},
    NamedKey{"Insert", Key::Insert, Key::Insert},
    NamedKey{"ArrowLeft", Key::Left, Key::CtrlLeft},
    NamedKey{"ArrowRight", Key::Right, Key::CtrlRight},
    NamedKey{"ArrowUp", Key::Up, Key::Up},
    NamedKey{"ArrowDown", Key::Down, Key::Down},
    NamedKey{"Home", Key::Home, Key::Unassigned},
    NamedKey{"End", Key::End, Key::CtrlEnd},
    NamedKey{"Escape", Key::Escape, Key::Escape},
    NamedKey{"PageUp", Key::PageUp, Key::Unassigned},
    NamedKey{"PageDown", Key::PageDown, Key::Unassigned},
};

PageKeyPress programKey(Key key, bool keptFromBrowser = true) {
  return {PageKeyAction::ProgramKey, {KeyEvent{key}}, keptFromBrowser};
}

// The one Unicode character that `text` holds in UTF-8; none for anything
// else, such as a key name.
std::optional<char32_t> singleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  return value;
}

char32_t lowerCase(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

}  // namespace

PageKeyPress translatePageKey(std::string_view key, std::string_view code, unsigned modifiers, bool repeated) {
  const bool altGraph = (modifiers & pageAltGraph) != 0;
  // AltGr is Ctrl+Alt on some systems and types characters: it is neither.
  const bool ctrl = (modifiers & pageCtrl) != 0 && !altGraph;
  const bool alt = (modifiers & pageAlt) != 0 && !altGraph;
  if ((modifiers & pageMeta) != 0) return {};  // the system's and the browser's own

  // Tab and Shift+Tab move the focus, as everywhere on a page: a keyboard
  // can always leave the screen.
  if (key == "Tab") return {};

  // Ctrl+Pause is Break; browsers name it Cancel, or Pause with Ctrl held.
  if (key == "Cancel" || code == "Pause" || key == "Pause") {
    if (repeated) return {PageKeyAction::None, {}, true};
    if (ctrl || key == "Cancel") return {PageKeyAction::Break, {}, true};
    return programKey(Key::Pause);
  }
  if (key == "NumLock") return ctrl && !repeated ? programKey(Key::Pause) : PageKeyPress{};
  if (key == "PrintScreen") return ctrl && !repeated ? programKey(Key::PrinterEcho) : PageKeyPress{};

  for (const NamedKey& named : namedKeys) {
    if (key != named.name) continue;
    return programKey(ctrl ? named.withCtrl : named.key);
  }
  if (key.size() >= 2 && key[0] == 'F') {
    int number = 0;
    for (const char digit : key.substr(1)) {
      if (digit < '0' || digit > '9') {
        number = 0;
        break;
      }
      number = number * 10 + (digit - '0');
    }
    // The browser keeps its own function keys: reload, full screen, tools.
    if (number >= 1 && number <= 12) {
      return {PageKeyAction::ProgramKey, {KeyEvent{Key::Function, static_cast<std::uint8_t>(number)}}, false};
    }
  }

  const std::optional<char32_t> character = singleCharacter(key);
  if (!character || *character < 0x20 || *character == 0x7F) return {};
  if (ctrl) {
    // As a terminal sends them: Ctrl+C breaks at a prompt, Ctrl+P echoes to
    // the printer, Ctrl+S pauses. The browser's own uses of those give way.
    switch (lowerCase(*character)) {
      case U'c': return programKey(Key::CtrlC);
      case U'p': return repeated ? PageKeyPress{PageKeyAction::None, {}, true} : programKey(Key::PrinterEcho);
      case U's': return repeated ? PageKeyPress{PageKeyAction::None, {}, true} : programKey(Key::Pause);
      default: return programKey(Key::Unassigned, false);
    }
  }
  if (alt) return programKey(Key::Unassigned, false);
  return {PageKeyAction::ProgramKey, {KeyEvent{Key::Character}, *character}, true};
}

bool PageKeyQueue::press(std::string_view key, std::string_view code, unsigned modifiers, bool repeated) {
  const PageKeyPress press = translatePageKey(key, code, modifiers, repeated);
  switch (press.action) {
    case PageKeyAction::ProgramKey:
      if (keys_.size() < room) keys_.push_back(press.key);
      break;
    case PageKeyAction::Break: breakRequested_ = true; break;
    case PageKeyAction::None: break;
  }
  return press.keptFromBrowser;
}

std::vector<PageKey> PageKeyQueue::readKeys(std::optional<milliseconds> timeout) {
  const auto now = [] { return milliseconds(static_cast<std::int64_t>(emscripten_get_now())); };
  const milliseconds start = now();
  for (;;) {
    if (!keys_.empty() || breakRequested_) break;
    const milliseconds waited = now() - start;
    if (timeout && waited >= *timeout) break;
    // The page runs its events, the key presses among them, while the
    // program waits here; a key press ends the wait at once.
    waitForPageKey(timeout ? static_cast<int>(std::max(*timeout - waited, milliseconds(1)).count()) : -1);
  }
  std::vector<PageKey> keys(keys_.begin(), keys_.end());
  keys_.clear();
  return keys;
}

void PageKeyQueue::discardKeys() {
  // Presses the page has not handed over yet come in first, then go too.
  emscripten_sleep(0);
  keys_.clear();
}

StopRequests PageKeyQueue::takeStopRequests() {
  StopRequests requests;
  requests.breakRequested = std::exchange(breakRequested_, false);
  return requests;
}

}  // namespace torvelin::platform
