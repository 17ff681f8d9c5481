#pragma once
// The console's key records in the bytes a terminal sends for the same keys,
// which the program's key decoder reads: one decoder for both platforms.

#include <windows.h>

#include <string>

namespace torvelin::platform {

class ConsoleKeyTranslator {
 public:
  // The bytes for one key record; none for a release, a lone modifier or a
  // lock key. The Pause key and Ctrl+NumLock are the pause key, Ctrl+PrtSc
  // the printer-echo key.
  std::string bytesOf(const KEY_EVENT_RECORD& key);

 private:
  wchar_t highSurrogate_ = 0;  // the first half of a character outside the BMP
};

}  // namespace torvelin::platform
