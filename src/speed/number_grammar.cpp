#include "speed/number_grammar.h"

namespace torvelin::grammar {

double readIntegerForm(std::string_view number) {
  std::size_t i = 1;  // after the '&'
  unsigned base = 8;
  if (i < number.size()) {
    const char selector = upper(number[i]);
    if (selector == 'H') {
      base = 16;
      ++i;
    } else if (selector == 'O') {
      ++i;
    }
  }
  bool hasSign = false;
  bool negative = false;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
    hasSign = true;
    negative = number[i] == '-';
    ++i;
  }
  std::uint64_t value = 0;
  for (; i < number.size(); ++i) {
    const char c = upper(number[i]);
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    if (digit >= base) break;
    value = value * base + digit;
    // More than 32 bits cannot be an integer of this form.
    if (value > 0xFFFFFFFFu) throw RunFailure(message::overflow, FailurePlace::lapTimeWholeNumberTooLarge);
  }
  if (hasSign) {
    const auto magnitude = static_cast<double>(value);  // exact: below 2^32
    return negative ? -magnitude : magnitude;
  }
  if (value <= 0xFFFFu) return static_cast<double>(static_cast<std::int16_t>(value));
  return static_cast<double>(static_cast<std::int32_t>(value));
}

}  // namespace torvelin::grammar
