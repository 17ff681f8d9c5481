#pragma once
// The keys of the keyboard as the program knows them, and the byte strings a
// terminal sends for them.

#include <cstdint>
#include <string>
#include <vector>

namespace torvelin::platform {

enum class Key {
  Character,  // `code` is the code page 437 byte
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  Escape,
  Tab,
  Enter,
  CtrlC,
  Pause,        // Ctrl+S
  PrinterEcho,  // Ctrl+P
  Suspend,      // Ctrl+Z
  Function,     // `code` is 1 to 12
  Unassigned,   // a key with no function here, or a glyph the code page lacks
};

struct KeyEvent {
  Key key;
  std::uint8_t code = 0;
  bool operator==(const KeyEvent&) const = default;
};

// A key press as a keyboard that tells its keys apart gives it (the Windows
// console's key records): a key the program knows, or, with Key::Character,
// the character typed as its Unicode value, which the console looks up in
// its code page.
struct KeyPress {
  KeyEvent key;
  char32_t character = 0;
  bool operator==(const KeyPress&) const = default;
};

// One key as a terminal sends it: the whole byte string stands for the key.
struct KeySequence {
  std::string bytes;
  KeyEvent key;
};

using KeySequences = std::vector<KeySequence>;

}  // namespace torvelin::platform
