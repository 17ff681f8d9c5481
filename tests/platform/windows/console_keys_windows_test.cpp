// The console's key records, each given whole as a key press and looked up
// in the code page as the terminal's bytes are, give the keys the line
// editor and the keyboard watch act on: at once, with nothing left to wait.

#include "console_keys_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/key_decoder.h"

namespace torvelin::platform {
namespace {

struct Press {
  WORD virtualKey;
  wchar_t character = 0;
  DWORD modifiers = 0;
  BOOL down = TRUE;
  WORD repeat = 1;
};

KEY_EVENT_RECORD recordOf(const Press& press) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = press.down;
  key.wRepeatCount = press.repeat;
  key.wVirtualKeyCode = press.virtualKey;
  key.uChar.UnicodeChar = press.character;
  key.dwControlKeyState = press.modifiers;
  return key;
}

// The keys of the records as they are read: no time passes.
std::vector<KeyEvent> keysOf(const std::vector<Press>& presses) {
  ConsoleKeyTranslator translator;
  std::vector<KeyEvent> keys;
  for (const Press& press : presses) {
    for (const KeyPress& key : translator.pressesOf(recordOf(press))) keys.push_back(keyOf(key));
  }
  return keys;
}

constexpr DWORD ctrl = LEFT_CTRL_PRESSED;

TEST(ConsoleKeys, TranslateToTheConsolesKeys) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<KeyEvent> expected;
  };
  const std::vector<Case> cases = {
      {"letter", {{'A', L'a'}}, {{Key::Character, 'a'}}},
      {"letter held down", {{'A', L'a', 0, TRUE, 3}}, {{Key::Character, 'a'}, {Key::Character, 'a'}, {Key::Character, 'a'}}},
      {"release", {{'A', L'a', 0, FALSE}}, {}},
      {"code page 437 letter", {{VK_OEM_7, L'\u00e9'}}, {{Key::Character, 0x82}}},
      {"character outside the code page", {{'E', L'\u20ac', ctrl | RIGHT_ALT_PRESSED}}, {{Key::Unassigned}}},
      {"character outside the BMP", {{0, L'\xd83d'}, {0, L'\xde00'}}, {{Key::Unassigned}}},
      {"Enter", {{VK_RETURN, L'\r'}}, {{Key::Enter}}},
      {"Backspace", {{VK_BACK, L'\b'}}, {{Key::Backspace}}},
      {"Tab", {{VK_TAB, L'\t'}}, {{Key::Tab}}},
      {"Shift+Tab", {{VK_TAB, L'\t', SHIFT_PRESSED}}, {{Key::Unassigned}}},
      {"Esc without a character", {{VK_ESCAPE}}, {{Key::Escape}}},
      {"Esc with its character", {{VK_ESCAPE, L'\x1b'}}, {{Key::Escape}}},
      // Esc is a key at once, and what follows it is typed, not the rest of
      // a terminal's escape sequence.
      {"Esc, then [ and A", {{VK_ESCAPE, L'\x1b'}, {VK_OEM_4, L'['}, {'A', L'A', SHIFT_PRESSED}},
       {{Key::Escape}, {Key::Character, '['}, {Key::Character, 'A'}}},
      {"Ctrl+[ types Esc", {{VK_OEM_4, L'\x1b', ctrl}}, {{Key::Escape}}},
      {"arrows", {{VK_LEFT}, {VK_RIGHT}, {VK_UP}, {VK_DOWN}},
       {{Key::Left}, {Key::Right}, {Key::Up}, {Key::Down}}},
      {"Ctrl+arrows", {{VK_LEFT, 0, ctrl}, {VK_RIGHT, 0, RIGHT_CTRL_PRESSED}}, {{Key::CtrlLeft}, {Key::CtrlRight}}},
      {"Home, End, Ctrl+End", {{VK_HOME}, {VK_END}, {VK_END, 0, ctrl}}, {{Key::Home}, {Key::End}, {Key::CtrlEnd}}},
      {"Ins, Del", {{VK_INSERT}, {VK_DELETE}}, {{Key::Insert}, {Key::Delete}}},
      {"Page Up, Page Down", {{VK_PRIOR}, {VK_NEXT}}, {{Key::PageUp}, {Key::PageDown}}},
      {"function keys", {{VK_F1}, {VK_F4}, {VK_F5}, {VK_F10}, {VK_F11}, {VK_F12}},
       {{Key::Function, 1}, {Key::Function, 4}, {Key::Function, 5}, {Key::Function, 10}, {Key::Function, 11},
        {Key::Function, 12}}},
      {"Ctrl+C is a key, not a break", {{'C', L'\x03', ctrl}}, {{Key::CtrlC}}},
      {"Pause key", {{VK_PAUSE}}, {{Key::Pause}}},
      {"Ctrl+NumLock", {{VK_NUMLOCK, 0, ctrl}}, {{Key::Pause}}},
      {"NumLock alone", {{VK_NUMLOCK}}, {}},
      {"Ctrl+S", {{'S', L'\x13', ctrl}}, {{Key::Pause}}},
      {"Ctrl+PrtSc, given on release", {{VK_SNAPSHOT, 0, ctrl}, {VK_SNAPSHOT, 0, ctrl, FALSE}}, {{Key::PrinterEcho}}},
      {"PrtSc alone", {{VK_SNAPSHOT, 0, 0, FALSE}}, {}},
      {"Ctrl+P", {{'P', L'\x10', ctrl}}, {{Key::PrinterEcho}}},
      {"Alt with a letter", {{'X', L'x', LEFT_ALT_PRESSED}}, {{Key::Unassigned}}},
      {"modifiers and lock keys alone", {{VK_SHIFT}, {VK_CONTROL, 0, ctrl}, {VK_MENU}, {VK_CAPITAL}, {VK_SCROLL}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, keysOf(c.presses)) << c.name;
  }
}

}  // namespace
}  // namespace torvelin::platform
