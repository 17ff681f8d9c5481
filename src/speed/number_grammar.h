#pragma once
// The forms a number may take in a text, read into their parts; nothing here
// rounds. After the leading blanks, a '&' starts an integer form, and
// anything else is read as a decimal form as far as it forms one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vocabulary/run_failure.h"

namespace torvelin::grammar {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The blanks skipped before a number: spaces, tabs and line feeds, but not
// carriage returns, which count towards the decimal form's window instead.
inline std::string_view withoutLeadingBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) ++start;
  return text.substr(start);
}

inline bool isIntegerForm(std::string_view number) { return !number.empty() && number.front() == '&'; }

// The value of an integer form: '&', then 'H' for hexadecimal, or 'O' or
// nothing for octal, an optional sign and the digits up to the first that
// is not one. Unsigned, 0 to FFFF is a 16-bit and 10000 to FFFFFFFF a 32-bit
// two's complement integer; signed, the magnitude is taken as it is. Throws
// RunFailure ("Overflow") beyond 32 bits.
double readIntegerForm(std::string_view number);

// (-1)^negative * mantissa * 10^scale, mantissa below 10^18. A mantissa of 0
// means +0 whatever the sign and scale.
struct DecimalNumber {
  std::uint64_t mantissa = 0;
  int scale = 0;
  bool negative = false;
};

// Lap times are nearly always plain: an optional sign, then at most 18
// digits with at most one point, and nothing after. Such a text needs none
// of the rules on blanks, the window, cut digits, exponents or type marks;
// its scale is from -18 to 0. Any other text gives no result here.
inline constexpr std::size_t plainDigitLimit = 18;

inline std::optional<DecimalNumber> readPlainDecimal(std::string_view number) {
  if (number.size() > plainDigitLimit + 2) return std::nullopt;  // a sign, the digits, a point
  const char* at = number.data();
  const char* const end = at + number.size();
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
  return DecimalNumber{mantissa, -static_cast<int>(fractionDigits), negative};
}

// The decimal form reads only this much of the text.
inline constexpr std::size_t decimalWindow = 255;
// Of the digits, only the first 18 significant ones count; the rest count
// only as places, so the mantissa stays below 10^18.
inline constexpr int significantDigitLimit = 18;
// A larger exponent only overflows or underflows, whatever the digits (at
// most 255 places move the point); clamping it keeps the scale an int.
inline constexpr int exponentClamp = 100000;

// Blanks are ignored anywhere inside the decimal form, carriage returns too.
inline bool isIgnoredInDecimal(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The decimal form with all its rules, within its window: blanks anywhere, a
// sign, digits with one point, an exponent after 'E' or 'D', and a type
// mark. Throws RunFailure ("Type mismatch") where a '%' or '&' mark follows
// a number that is no integer of that size.
//
// Always inlined into its one caller, the conversion's out-of-line step for
// texts that are not plain: as a call of its own it costs those texts about
// 2% more instructions.
[[gnu::always_inline]] inline DecimalNumber readDecimalForm(std::string_view number) {
  const std::string_view window = number.substr(0, decimalWindow);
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

  return DecimalNumber{mantissa, decimalExponent + exponent, negative};
}

}  // namespace torvelin::grammar
