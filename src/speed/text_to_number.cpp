#include "speed/text_to_number.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vocabulary/run_failure.h"
#include "speed/binary_rounding.h"
#include "speed/decimal_powers.h"
#include "speed/reciprocal_division.h"

namespace torvelin {
namespace {

using binary::Extended;
using binary::uint128;
using decimal::dividedByPowerOfTen;
using decimal::largestFivePowerInWord;
using decimal::powersOfFive;
using decimal::powersOfTen;

constexpr std::size_t decimalWindow = 255;
constexpr int significantDigitLimit = 18;
// Beyond these decimal exponents a mantissa of 1 to 18 digits can only
// overflow, or only round to zero; clamping the exponent keeps it an int.
constexpr int largestFiniteExponent = 308;
constexpr int smallestNonZeroExponent = -341;
constexpr int exponentClamp = 100000;

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isIgnoredInDecimal(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A natural number of up to 960 bits: room for 10^308 times an 18-digit
// mantissa, and for 5^341 shifted by the 67 quotient bits a division needs.
class BigNatural {
 public:
  explicit BigNatural(std::uint64_t value) {
    limbs_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }

  void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const uint128 product = uint128{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) limbs_[size_++] = carry;
  }

  void multiplyByPowerOfFive(int exponent) {
    while (exponent > 0) {
      const int step = exponent < largestFivePowerInWord ? exponent : largestFivePowerInWord;
      multiply(powersOfFive[static_cast<std::size_t>(step)]);
      exponent -= step;
    }
  }

  void shiftLeft(int bits) {
    const auto words = static_cast<std::size_t>(bits / 64);
    const int rest = bits % 64;
    if (size_ == 0) return;
    std::size_t newSize = size_ + words + 1;
    limbs_[newSize - 1] = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t limb = limbs_[i];
      if (rest != 0) {
        limbs_[i + words + 1] |= limb >> (64 - rest);
        limbs_[i + words] = limb << rest;
      } else {
        limbs_[i + words] = limb;
      }
    }
    for (std::size_t i = 0; i < words; ++i) limbs_[i] = 0;
    size_ = newSize;
    trim();
  }

  void shiftRightOne() {
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t next = i + 1 < size_ ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> 1) | (next << 63);
    }
    trim();
  }

  bool lessThan(const BigNatural& other) const {
    if (size_ != other.size_) return size_ < other.size_;
    for (std::size_t i = size_; i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i];
    }
    return false;
  }

  void subtract(const BigNatural& other) {  // other <= *this
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t right = i < other.size_ ? other.limbs_[i] : 0;
      const std::uint64_t difference = limbs_[i] - right - borrow;
      borrow = (limbs_[i] < right || (limbs_[i] == right && borrow != 0)) ? 1 : 0;
      limbs_[i] = difference;
    }
    trim();
  }

  bool isZero() const { return size_ == 0; }

  int bitLength() const {
    if (size_ == 0) return 0;
    return static_cast<int>(size_ - 1) * 64 + 64 - std::countl_zero(limbs_[size_ - 1]);
  }

  // The 128 bits from `shift` up; `inexact` tells whether any bit below is set.
  uint128 bitsFrom(int shift, bool& inexact) const {
    const auto word = static_cast<std::size_t>(shift / 64);
    const int rest = shift % 64;
    uint128 result = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::uint64_t limb = limb_at(word + i);
      if (i == 0) {
        result = rest != 0 ? uint128{limb >> rest} : uint128{limb};
      } else {
        const int at = static_cast<int>(i) * 64 - rest;
        if (at < 128) result |= uint128{limb} << at;
      }
    }
    inexact = false;
    for (std::size_t i = 0; i < word && !inexact; ++i) inexact = limbs_[i] != 0;
    if (rest != 0 && (limb_at(word) & ((std::uint64_t{1} << rest) - 1)) != 0) inexact = true;
    return result;
  }

 private:
  std::uint64_t limb_at(std::size_t i) const { return i < size_ ? limbs_[i] : 0; }
  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint64_t, 15> limbs_{};
  std::size_t size_ = 0;
};

// mantissa * 10^exponent, mantissa from 1 to 10^18 - 1, rounded once to a
// 64-bit significand.
Extended decimalToExtended(bool negative, std::uint64_t mantissa, int exponent) {
  if (exponent == 0) {
    const int shift = std::countl_zero(mantissa);
    return Extended{negative, mantissa << shift, -shift};
  }
  if (exponent > 0 && exponent < static_cast<int>(powersOfTen.size())) {
    const uint128 exact = uint128{mantissa} * powersOfTen[static_cast<std::size_t>(exponent)];
    return binary::toExtended(negative, exact, 0, false);
  }
  if (exponent < 0 && -exponent <= largestFivePowerInWord) {
    return dividedByPowerOfTen(negative, mantissa, -exponent);
  }
  if (exponent > 0) {
    BigNatural exact(mantissa);
    exact.multiplyByPowerOfFive(exponent);
    const int drop = exact.bitLength() > 128 ? exact.bitLength() - 128 : 0;
    bool inexact = false;
    const uint128 top = exact.bitsFrom(drop, inexact);
    return binary::toExtended(negative, top, exponent + drop, inexact);
  }
  // Restoring division, one quotient bit at a time: the divisor can have
  // hundreds of bits, and this path only serves extreme exponents.
  const int fives = -exponent;
  BigNatural divisor(1);
  divisor.multiplyByPowerOfFive(fives);
  const int quotientBits = 67;
  const int shift = quotientBits - 1 + divisor.bitLength() - binary::bitLength(mantissa);
  BigNatural remainder(mantissa);
  remainder.shiftLeft(shift);
  divisor.shiftLeft(quotientBits - 1);
  uint128 quotient = 0;
  for (int bit = quotientBits - 1; bit >= 0; --bit) {
    if (!remainder.lessThan(divisor)) {
      remainder.subtract(divisor);
      quotient |= uint128{1} << bit;
    }
    divisor.shiftRightOne();
  }
  return binary::toExtended(negative, quotient, -shift - fives, !remainder.isZero());
}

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
  // The two cases of decimalToExtended that occur here, written out: a call
  // into it would set up its large frame.
  if (fractionDigits == 0) {
    const int shift = std::countl_zero(mantissa);
    return binary::toDouble(Extended{negative, mantissa << shift, -shift}, FailurePlace::shortWholeNumberTooLarge);
  }
  const auto fives = static_cast<int>(fractionDigits);
  return binary::toDouble(dividedByPowerOfTen(negative, mantissa, fives), FailurePlace::shortDecimalTooLarge);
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
  if (scale > largestFiniteExponent) throw RunFailure(message::overflow, FailurePlace::lapTimeExponentTooLarge);
  if (scale < smallestNonZeroExponent) return negative ? -0.0 : 0.0;
  return binary::toDouble(decimalToExtended(negative, mantissa, scale), FailurePlace::lapTimeTooLargeForDouble);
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
