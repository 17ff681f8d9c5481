#pragma once
// The console's key records as the program's key presses: each key whole,
// so that nothing (a lone Esc above all) waits to be told from the start of
// a longer string.

#include <windows.h>

#include <vector>

#include "platform/keys.h"

namespace torvelin::platform {

class ConsoleKeyTranslator {
 public:
  // The presses of one key record, as many as it repeats; none for a
  // release, a lone modifier or a lock key. The Pause key and Ctrl+NumLock
  // are the pause key, Ctrl+PrtSc the printer-echo key; a typed character
  // is given as its Unicode value.
  std::vector<KeyPress> pressesOf(const KEY_EVENT_RECORD& key);

 private:
  wchar_t highSurrogate_ = 0;  // the first half of a character outside the BMP
};

}  // namespace torvelin::platform
