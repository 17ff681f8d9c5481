#include "character_set_windows.h"

#include <windows.h>

#include <array>

namespace torvelin::platform {

ConsoleCodePage::ConsoleCodePage() : codePage_(::GetConsoleOutputCP()) {
  if (codePage_ == 0) codePage_ = ::GetOEMCP();
}

std::optional<std::string> ConsoleCodePage::encode(char32_t character) const {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return std::nullopt;
  std::array<wchar_t, 2> wide{};
  int units = 1;
  if (character > 0xFFFF) {
    const char32_t above = character - 0x10000;
    wide = {static_cast<wchar_t>(0xD800 + (above >> 10)), static_cast<wchar_t>(0xDC00 + (above & 0x3FF))};
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(character);
  }
  std::array<char, 8> bytes{};
  // UTF-8 holds every character, and takes neither flag nor default.
  const bool utf8 = codePage_ == CP_UTF8;
  BOOL usedDefault = FALSE;
  const int length = ::WideCharToMultiByte(codePage_, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(), units,
                                           bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                           utf8 ? nullptr : &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  return std::string(bytes.data(), static_cast<std::size_t>(length));
}

}  // namespace torvelin::platform
