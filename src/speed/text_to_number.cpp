#include "speed/text_to_number.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vocabulary/run_failure.h"
#include "speed/binary_rounding.h"
#include "speed/decimal_rounding.h"

namespace torvelin {
namespace {

constexpr std::size_t decimalWindow = 255;
constexpr int significantDigitLimit = 18;
// A larger exponent only overflows or underflows, whatever the digits (at
// most 255 places move the point); clamping it keeps the scale an int.
constexpr int exponentClamp = 100000;

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isIgnoredInDecimal(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

double integerForm(std::string_view text) {
  std::size_t i = 0;
  unsigned base = 8;
  if (i < text.size()) {
    const char selector = upper(text[i]);
    if (selector == 'H') {
      base = 16;
      ++i;
    } else if (selector == 'O') {
      ++i;
    }
  }
  bool hasSign = false;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    hasSign = true;
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = upper(text[i]);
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

// Lap times are nearly always plain: an optional sign, then digits with at
// most one point, and nothing after. Such a text of at most 18 digits needs
// none of the rules on blanks, the window, cut digits, exponents or type
// marks, and its value is mantissa / 10^k with k at most 18. Any other text
// gives no result here.
constexpr std::size_t plainDigitLimit = 18;

std::optional<double> plainDecimal(std::string_view text) {
  if (text.size() > plainDigitLimit + 2) return std::nullopt;  // a sign, the digits, a point
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  std::uint64_t mantissa = 0;
  const char* const digitsStart = at;
  for (; at != end && isDigit(*at); ++at) mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
  const auto wholeDigits = static_cast<std::size_t>(at - digitsStart);
  std::size_t fractionDigits = 0;
  if (at != end && *at == '.') {
    const char* const fractionStart = ++at;
    for (; at != end && isDigit(*at); ++at) mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    fractionDigits = static_cast<std::size_t>(at - fractionStart);
  }
  const std::size_t digits = wholeDigits + fractionDigits;
  if (at != end || digits == 0 || digits > plainDigitLimit) return std::nullopt;
  if (mantissa == 0) return 0.0;
  // The two cases of decimalToExtended that occur here, written out.
  if (fractionDigits == 0) {
    return binary::toDouble(decimal::wholeToExtended(negative, mantissa), FailurePlace::shortWholeNumberTooLarge);
  }
  const auto fives = static_cast<int>(fractionDigits);
  return binary::toDouble(decimal::dividedByPowerOfTen(negative, mantissa, fives),
                          FailurePlace::shortDecimalTooLarge);
}

// The decimal form with all its rules; `text` starts after the leading blanks.
// Kept out of line: inlined, its large frame would be set up for plain texts too.
[[gnu::noinline]] double decimalForm(std::string_view text) {
  const std::string_view window = text.substr(0, decimalWindow);
  std::size_t i = 0;
  const auto skipIgnored = [&] {
    while (i < window.size() && isIgnoredInDecimal(window[i])) ++i;
  };

  skipIgnored();
  bool negative = false;
  if (i < window.size() && (window[i] == '+' || window[i] == '-')) {
    negative = window[i] == '-';
    ++i;
  }

  std::uint64_t mantissa = 0;
  int significantDigits = 0;
  int decimalExponent = 0;
  bool anyDigit = false;
  bool point = false;
  // Digits first: they are by far the most common characters here. A
  // leading zero leaves the mantissa at 0 and so does not count.
  for (; i < window.size(); ++i) {
    const char c = window[i];
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
    if (digit < 10) {
      anyDigit = true;
      if (significantDigits < significantDigitLimit) {
        mantissa = mantissa * 10 + digit;
        significantDigits += mantissa != 0 ? 1 : 0;
        decimalExponent -= point ? 1 : 0;
      } else {
        decimalExponent += point ? 0 : 1;  // a cut digit still counts as a place
      }
    } else if (c == '.' && !point) {
      point = true;
    } else if (!isIgnoredInDecimal(c)) {
      break;
    }
  }

  bool exponentMark = false;
  int exponent = 0;
  if (i < window.size() && (upper(window[i]) == 'E' || upper(window[i]) == 'D')) {
    exponentMark = true;
    ++i;
    skipIgnored();
    bool exponentNegative = false;
    if (i < window.size() && (window[i] == '+' || window[i] == '-')) {
      exponentNegative = window[i] == '-';
      ++i;
    }
    for (;;) {
      skipIgnored();
      if (i >= window.size() || !isDigit(window[i])) break;
      exponent = exponent * 10 + (window[i] - '0');
      if (exponent > exponentClamp) exponent = exponentClamp;
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }

  if (i < window.size() && (window[i] == '%' || window[i] == '&')) {
    const bool shortInteger = window[i] == '%';
    const std::uint64_t limit = shortInteger ? (negative ? 32768u : 32767u)
                                             : (negative ? 2147483648u : 2147483647u);
    const bool isInteger = anyDigit && !point && !exponentMark;
    const bool fits = mantissa == 0 || (decimalExponent == 0 && mantissa <= limit);
    if (!isInteger || !fits) throw RunFailure(message::typeMismatch, FailurePlace::lapTimeTypeMarkRefused);
  }

  if (mantissa == 0) return 0.0;
  const int scale = decimalExponent + exponent;
  if (scale > decimal::largestFiniteScale) throw RunFailure(message::overflow, FailurePlace::lapTimeExponentTooLarge);
  if (scale < decimal::smallestNonZeroScale) return negative ? -0.0 : 0.0;
  return binary::toDouble(decimal::decimalToExtended(negative, mantissa, scale),
                          FailurePlace::lapTimeTooLargeForDouble);
}

}  // namespace

double textToNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingBlank(text[start])) ++start;
  if (start < text.size() && text[start] == '&') return integerForm(text.substr(start + 1));
  if (const auto plain = plainDecimal(text.substr(start))) return *plain;
  return decimalForm(text.substr(start));
}

}  // namespace torvelin
