#include "speed/speed_text.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "speed/binary_rounding.h"

namespace torvelin {
namespace {

using binary::uint128;

constexpr int printedDigits = 7;
constexpr std::uint32_t tenToTheSeventh = 10000000;

// 5^0 to 5^51: a single's decimal exponent ranges over -44 to 39, so scaling
// it to seven integer digits multiplies by at most 10^51 or divides by 10^32.
constexpr std::array<uint128, 52> powersOfFive = [] {
  std::array<uint128, 52> table{};
  uint128 value = 1;
  for (auto& entry : table) {
    entry = value;
    value *= 5;
  }
  return table;
}();

// floor(significand * 5^fives * 2^shift) for a result known to fit 64 bits;
// the product can take up to 143 bits.
std::uint64_t scaledFloor(std::uint32_t significand, int fives, int shift) {
  const uint128 power = powersOfFive[static_cast<std::size_t>(fives)];
  const uint128 low = uint128{significand} * static_cast<std::uint64_t>(power);
  const uint128 high = uint128{significand} * static_cast<std::uint64_t>(power >> 64) + (low >> 64);
  if (shift >= 0) return static_cast<std::uint64_t>(low) << shift;
  const int right = -shift;
  // The product as three words: high (two words) above the low word.
  if (right >= 192) return 0;
  if (right >= 64) {
    const int rest = right - 64;
    return rest >= 128 ? 0 : static_cast<std::uint64_t>(high >> rest);
  }
  const uint128 lowerTwo = (high << 64) | (low & ~std::uint64_t{0});
  return static_cast<std::uint64_t>(lowerTwo >> right);
}

}  // namespace

std::string speedText(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = bits & 0x7fffffffu;
  if (magnitude == 0) return " 0 ";  // a negative zero prints no sign

  const auto biased = static_cast<int>(magnitude >> 23);
  std::uint32_t significand = magnitude & 0x7fffffu;
  int binaryExponent = -149;
  if (biased != 0) {
    significand |= 0x800000u;
    binaryExponent = biased - 150;
  }
  const int topBit = binaryExponent + 31 - std::countl_zero(significand);

  // With |v| = 0.d1d2... * 10^p, the lower estimate of p from the leading
  // bit is exact or one too small. 78913 / 2^18 is log10(2) to within 2^-22.
  int p = ((topBit * 78913) >> 18) + 1;

  // twice |v| * 10^(7-p), floored: half-up rounding of |v| to seven
  // significant digits is then (twice + 1) / 2, decided on the exact value.
  std::uint64_t twice = 0;
  const int scale = printedDigits - p;
  if (scale >= 0) {
    twice = scaledFloor(significand, scale, binaryExponent + scale + 1);
  } else {
    const int fives = -scale;
    const int shift = binaryExponent + 1 + scale;  // never negative here
    const uint128 dividend = uint128{significand} << shift;
    twice = static_cast<std::uint64_t>(dividend / powersOfFive[static_cast<std::size_t>(fives)]);
  }
  if (twice >= 2 * std::uint64_t{tenToTheSeventh}) {
    twice /= 10;
    ++p;
  }
  auto digits = static_cast<std::uint32_t>((twice + 1) / 2);
  if (digits == tenToTheSeventh) {
    digits /= 10;
    ++p;
  }

  int count = printedDigits;
  while (digits % 10 == 0) {
    digits /= 10;
    --count;
  }
  char figures[printedDigits];
  for (int i = count; i-- > 0;) {
    figures[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }

  // At most: sign, point, seven zeros, seven digits, space.
  char text[24];
  int length = 0;
  const auto put = [&](char c) { text[length++] = c; };
  const auto putFigures = [&](int from, int to) {
    for (int i = from; i < to; ++i) put(figures[i]);
  };
  put((bits >> 31) != 0 ? '-' : ' ');
  if (p <= printedDigits && p - count >= -printedDigits) {
    if (p <= 0) {
      put('.');
      for (int i = 0; i < -p; ++i) put('0');
      putFigures(0, count);
    } else if (p < count) {
      putFigures(0, p);
      put('.');
      putFigures(p, count);
    } else {
      putFigures(0, count);
      for (int i = count; i < p; ++i) put('0');
    }
  } else {
    put(figures[0]);
    if (count > 1) {
      put('.');
      putFigures(1, count);
    }
    const int shown = p - 1;
    const int size = shown >= 0 ? shown : -shown;
    put('E');
    put(shown >= 0 ? '+' : '-');
    put(static_cast<char>('0' + size / 10));
    put(static_cast<char>('0' + size % 10));
  }
  put(' ');
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace torvelin
