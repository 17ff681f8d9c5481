#include "console_keys_windows.h"

#include <algorithm>
#include <string_view>

#include "text_windows.h"

namespace torvelin::platform {
namespace {

constexpr std::string_view pauseKey = "\x13";        // what Ctrl+S sends
constexpr std::string_view printerEchoKey = "\x10";  // what Ctrl+P sends

bool held(const KEY_EVENT_RECORD& key, DWORD modifiers) { return (key.dwControlKeyState & modifiers) != 0; }

bool ctrl(const KEY_EVENT_RECORD& key) { return held(key, LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED); }
bool alt(const KEY_EVENT_RECORD& key) { return held(key, LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED); }

// The sequence of a key that types no character; empty for one that does.
std::string_view sequenceOf(const KEY_EVENT_RECORD& key) {
  const bool withCtrl = ctrl(key);
  switch (key.wVirtualKeyCode) {
    case VK_UP: return "\x1b[A";
    case VK_DOWN: return "\x1b[B";
    case VK_RIGHT: return withCtrl ? "\x1b[1;5C" : "\x1b[C";
    case VK_LEFT: return withCtrl ? "\x1b[1;5D" : "\x1b[D";
    case VK_HOME: return withCtrl ? "\x1b[1;5H" : "\x1b[H";
    case VK_END: return withCtrl ? "\x1b[1;5F" : "\x1b[F";
    case VK_INSERT: return "\x1b[2~";
    case VK_DELETE: return "\x1b[3~";
    case VK_PRIOR: return "\x1b[5~";
    case VK_NEXT: return "\x1b[6~";
    case VK_F1: return "\x1bOP";
    case VK_F2: return "\x1bOQ";
    case VK_F3: return "\x1bOR";
    case VK_F4: return "\x1bOS";
    case VK_F5: return "\x1b[15~";
    case VK_F6: return "\x1b[17~";
    case VK_F7: return "\x1b[18~";
    case VK_F8: return "\x1b[19~";
    case VK_F9: return "\x1b[20~";
    case VK_F10: return "\x1b[21~";
    case VK_F11: return "\x1b[23~";
    case VK_F12: return "\x1b[24~";
    case VK_PAUSE: return pauseKey;
    case VK_NUMLOCK: return withCtrl ? pauseKey : "";
    case VK_SNAPSHOT: return withCtrl ? printerEchoKey : "";
    // The console gives Esc no character under some hosts.
    case VK_ESCAPE: return "\x1b";
    case VK_TAB: return held(key, SHIFT_PRESSED) ? "\x1b[Z" : "\t";
    default: return "";
  }
}

}  // namespace

std::string ConsoleKeyTranslator::bytesOf(const KEY_EVENT_RECORD& key) {
  // Windows gives the print-screen key its release only; every other key
  // counts when pressed.
  const bool printScreen = key.wVirtualKeyCode == VK_SNAPSHOT;
  if (printScreen ? key.bKeyDown : !key.bKeyDown) return {};
  std::string one;
  const std::string_view sequence = sequenceOf(key);
  const wchar_t unit = key.uChar.UnicodeChar;
  if (!sequence.empty()) {
    one = sequence;
  } else if (printScreen || unit == 0) {
    return {};  // Shift, Ctrl, Alt, the lock keys, and keys without a character
  } else if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
    return {};
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (highSurrogate_ == 0) return {};
    const wchar_t pair[] = {highSurrogate_, unit};
    highSurrogate_ = 0;
    one = utf8FromWide(std::wstring_view(pair, 2));
  } else {
    // Alt with a character is sent as Esc and the character, as terminals
    // do; Ctrl+Alt is AltGr on many layouts and types the character.
    if (alt(key) && !ctrl(key)) one += '\x1b';
    one += utf8FromWide(std::wstring_view(&unit, 1));
  }
  if (printScreen) return one;
  std::string bytes;
  for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) bytes += one;
  return bytes;
}

}  // namespace torvelin::platform
