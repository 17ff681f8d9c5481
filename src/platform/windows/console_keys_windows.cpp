#include "console_keys_windows.h"

#include <algorithm>
#include <optional>

namespace torvelin::platform {
namespace {

bool held(const KEY_EVENT_RECORD& key, DWORD modifiers) { return (key.dwControlKeyState & modifiers) != 0; }

bool ctrl(const KEY_EVENT_RECORD& key) { return held(key, LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED); }
bool alt(const KEY_EVENT_RECORD& key) { return held(key, LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED); }

// The key of a key that types no character; none for one that does, or for
// a key that is nothing here (NumLock and PrtSc without Ctrl).
std::optional<KeyEvent> namedKeyOf(const KEY_EVENT_RECORD& key) {
  const bool withCtrl = ctrl(key);
  const WORD code = key.wVirtualKeyCode;
  if (code >= VK_F1 && code <= VK_F12) return KeyEvent{Key::Function, static_cast<std::uint8_t>(code - VK_F1 + 1)};
  switch (code) {
    case VK_UP: return KeyEvent{Key::Up};
    case VK_DOWN: return KeyEvent{Key::Down};
    case VK_RIGHT: return KeyEvent{withCtrl ? Key::CtrlRight : Key::Right};
    case VK_LEFT: return KeyEvent{withCtrl ? Key::CtrlLeft : Key::Left};
    case VK_HOME: return KeyEvent{withCtrl ? Key::Unassigned : Key::Home};
    case VK_END: return KeyEvent{withCtrl ? Key::CtrlEnd : Key::End};
    case VK_INSERT: return KeyEvent{Key::Insert};
    case VK_DELETE: return KeyEvent{Key::Delete};
    case VK_PRIOR: return KeyEvent{Key::PageUp};
    case VK_NEXT: return KeyEvent{Key::PageDown};
    case VK_PAUSE: return KeyEvent{Key::Pause};
    case VK_NUMLOCK: return withCtrl ? std::optional(KeyEvent{Key::Pause}) : std::nullopt;
    case VK_SNAPSHOT: return withCtrl ? std::optional(KeyEvent{Key::PrinterEcho}) : std::nullopt;
    // The console gives Esc no character under some hosts.
    case VK_ESCAPE: return KeyEvent{Key::Escape};
    case VK_TAB: return KeyEvent{held(key, SHIFT_PRESSED) ? Key::Unassigned : Key::Tab};
    default: return std::nullopt;
  }
}

KeyPress typed(char32_t character) { return {{Key::Character}, character}; }

}  // namespace

std::vector<KeyPress> ConsoleKeyTranslator::pressesOf(const KEY_EVENT_RECORD& key) {
  // Windows gives the print-screen key its release only; every other key
  // counts when pressed.
  const bool printScreen = key.wVirtualKeyCode == VK_SNAPSHOT;
  if (printScreen ? key.bKeyDown : !key.bKeyDown) return {};
  KeyPress one;
  const wchar_t unit = key.uChar.UnicodeChar;
  if (const std::optional<KeyEvent> named = namedKeyOf(key)) {
    one = {*named};
  } else if (printScreen || unit == 0) {
    return {};  // Shift, Ctrl, Alt, the lock keys, and keys without a character
  } else if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
    return {};
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (highSurrogate_ == 0) return {};
    one = typed(0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00));
    highSurrogate_ = 0;
  } else if (alt(key) && !ctrl(key)) {
    // Alt with a character has no function; Ctrl+Alt is AltGr on many
    // layouts and types the character.
    one = {{Key::Unassigned}};
  } else {
    one = typed(unit);
  }
  if (printScreen) return {one};
  return std::vector<KeyPress>(std::max<WORD>(key.wRepeatCount, 1), one);
}

}  // namespace torvelin::platform
