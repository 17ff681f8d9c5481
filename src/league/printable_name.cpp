/*
 * Makes names fit to show in messages and measures their width. printableName decodes UTF-8 one
 * character at a time and copies or replaces it; someNames passes each name it lists through that,
 * while enclosed and columnsOf take their text as it is.
 */
#include "league/printable_name.h"

#include <algorithm>
#include <cstdint>

namespace torvelin {

std::string printableName(std::string_view name) {
  std::string shown;
  for (std::size_t at = 0; at < name.size();) {
    const auto lead = static_cast<std::uint8_t>(name[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // A length of 0 marks a byte that can start no character; one cut off by the end of the name
    // is not whole either, and its missing bytes are never read.
    bool whole = length > 0 && at + length <= name.size();
    char32_t letter = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t i = 1; whole && i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(name[at + i]);
      whole = (next & 0xC0) == 0x80;
      letter = (letter << 6) | (next & 0x3Fu);
    }
    // Overlong forms and surrogates are no UTF-8 either.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    whole = whole && letter >= least && letter <= 0x10FFFF && (letter < 0xD800 || letter > 0xDFFF);
    const bool control = letter < 0x20 || (letter >= 0x7F && letter < 0xA0);
    if (whole && !control) {
      shown.append(name.substr(at, length));
      at += length;
    } else {
      shown += '?';
      // A whole control character becomes one question mark. After a broken one only a single byte
      // is skipped, so E2 41 gives "?A" and the A is kept.
      at += whole ? length : 1;
    }
  }
  return shown;
}

std::string someNames(std::vector<std::string> names) {
  std::ranges::sort(names);
  constexpr std::size_t shown = 5;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) {
    if (i > 0) text += ", ";
    text += printableName(names[i]);
  }
  if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
  return text;
}

std::string enclosed(std::string_view before, std::string_view text, std::string_view after) {
  std::string whole;
  whole.reserve(before.size() + text.size() + after.size());
  whole.append(before).append(text).append(after);
  return whole;
}

std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    // Continuation bytes are not counted: C3 A9 is one column.
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

}  // namespace torvelin
