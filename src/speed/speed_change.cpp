#include "speed/speed_change.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace torvelin {
namespace {

// A printed speed as an integer of decimal digits times a power of ten.
struct Decimal {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  int exponent = 0;
};

Decimal parseDecimal(std::string_view text) {
  Decimal value;
  if (text.starts_with('-')) {
    value.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('E');
  if (e != std::string_view::npos) {
    const int power = (text[e + 2] - '0') * 10 + (text[e + 3] - '0');
    value.exponent = text[e + 1] == '-' ? -power : power;
    text = text.substr(0, e);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      value.exponent -= static_cast<int>(text.size() - i - 1);
    } else if (!(value.digits.empty() && text[i] == '0')) {
      value.digits.push_back(text[i]);
    }
  }
  return value;
}

std::strong_ordering compareMagnitudes(const std::string& left, const std::string& right) {
  if (left.size() != right.size()) return left.size() <=> right.size();
  return left.compare(right) <=> 0;
}

// left - right for magnitudes with left >= right, both of the same exponent.
std::string subtractMagnitudes(const std::string& left, const std::string& right) {
  std::string result(left.size(), '0');
  int borrow = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    const std::size_t at = left.size() - 1 - i;
    int digit = (left[at] - '0') - borrow - (i < right.size() ? right[right.size() - 1 - i] - '0' : 0);
    borrow = digit < 0 ? 1 : 0;
    if (digit < 0) digit += 10;
    result[at] = static_cast<char>('0' + digit);
  }
  result.erase(0, std::min(result.find_first_not_of('0'), result.size()));
  return result;
}

std::string addMagnitudes(const std::string& left, const std::string& right) {
  std::string result;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(left.size(), right.size()) || carry != 0; ++i) {
    const int digit = carry + (i < left.size() ? left[left.size() - 1 - i] - '0' : 0) +
                      (i < right.size() ? right[right.size() - 1 - i] - '0' : 0);
    result.push_back(static_cast<char>('0' + digit % 10));
    carry = digit / 10;
  }
  std::reverse(result.begin(), result.end());
  return result;
}

std::string written(const std::string& digits, int exponent) {
  if (digits.empty()) return "0";
  if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
  const std::size_t fraction = static_cast<std::size_t>(-exponent);
  std::string padded = digits.size() <= fraction ? std::string(fraction - digits.size() + 1, '0') + digits : digits;
  std::string text = padded.substr(0, padded.size() - fraction) + "." + padded.substr(padded.size() - fraction);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// A plain printed speed as a whole number of units of its last digit's
// place: 180.0893 is 1800893 with 4 places. None where it has an exponent
// or more digits than a 64-bit integer surely holds.
struct Scaled {
  std::int64_t value;
  int places;
  int digits;
};

std::optional<Scaled> scaledOf(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::int64_t value = 0;
  std::size_t point = text.size();
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto digit = static_cast<unsigned>(text[at] - '0');
    if (digit <= 9) {
      value = value * 10 + digit;
    } else if (text[at] == '.' && point == text.size()) {
      point = at;
    } else {
      return std::nullopt;
    }
  }
  const bool hasPoint = point != text.size();
  const int places = hasPoint ? static_cast<int>(text.size() - point - 1) : 0;
  const int digits = static_cast<int>(text.size()) - (hasPoint ? 1 : 0);
  return Scaled{negative ? -value : value, places, digits};
}

// The common case, two plain speeds of a few digits each, in integers: the
// same text as the digit by digit way gives.
std::optional<std::string> plainSpeedChange(std::string_view from, std::string_view to) {
  std::optional<Scaled> left = scaledOf(to), right = scaledOf(from);
  if (!left || !right) return std::nullopt;
  const int places = std::max(left->places, right->places);
  for (Scaled* value : {&*left, &*right}) {
    // 18 digits and a sign stay below 2^63, their difference too.
    if (value->digits - value->places + places > 18) return std::nullopt;
    for (; value->places < places; ++value->places) value->value *= 10;
  }
  const std::int64_t difference = left->value - right->value;
  if (difference == 0) return "+0";
  std::uint64_t magnitude = difference < 0 ? static_cast<std::uint64_t>(-difference) : static_cast<std::uint64_t>(difference);
  char digits[24];
  int count = 0;
  for (; magnitude != 0 || count <= places; magnitude /= 10) digits[count++] = static_cast<char>('0' + magnitude % 10);
  // digits[] holds the number backwards, at least one digit before the point.
  int last = 0;  // the lowest digit written: trailing zeros of the fraction go
  while (last < places && digits[last] == '0') ++last;
  std::string text(1, difference < 0 ? '-' : '+');
  for (int at = count - 1; at >= places; --at) text += digits[at];
  if (last < places) {
    text += '.';
    for (int at = places - 1; at >= last; --at) text += digits[at];
  }
  return text;
}

}  // namespace

std::string speedChange(std::string_view from, std::string_view to) {
  // A row whose name alone changed: as every way of reckoning gives it.
  if (from == to) return "+0";
  if (std::optional<std::string> plain = plainSpeedChange(from, to)) return std::move(*plain);
  Decimal left = parseDecimal(to);
  Decimal right = parseDecimal(from);
  right.negative = !right.negative;  // to + (-from)
  const int exponent = std::min(left.exponent, right.exponent);
  for (Decimal* value : {&left, &right}) {
    if (!value->digits.empty()) value->digits.append(static_cast<std::size_t>(value->exponent - exponent), '0');
  }
  bool negative = false;
  std::string magnitude;
  if (left.negative == right.negative) {
    negative = left.negative;
    magnitude = addMagnitudes(left.digits, right.digits);
  } else if (compareMagnitudes(left.digits, right.digits) >= 0) {
    negative = left.negative;
    magnitude = subtractMagnitudes(left.digits, right.digits);
  } else {
    negative = right.negative;
    magnitude = subtractMagnitudes(right.digits, left.digits);
  }
  if (magnitude.empty()) return "+0";
  std::string text(1, negative ? '-' : '+');
  text += written(magnitude, exponent);
  return text;
}

}  // namespace torvelin
