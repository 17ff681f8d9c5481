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

constexpr std::array<char, 200> digitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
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
  // Without a branch: whether the estimate was one too small depends on the
  // value and is not predictable.
  const bool estimateLow = twice >= 2 * std::uint64_t{tenToTheSeventh};
  twice = estimateLow ? twice / 10 : twice;
  p += estimateLow ? 1 : 0;
  auto digits = static_cast<std::uint32_t>((twice + 1) / 2);
  if (digits == tenToTheSeventh) {
    digits /= 10;
    ++p;
  }

  // The seven figures by pairs, whose divisions do not wait on each other;
  // then the trailing zeros go.
  char figures[printedDigits];
  figures[0] = static_cast<char>('0' + digits / 1000000);
  const auto putPair = [&](int at, std::uint32_t pair) {
    figures[at] = digitPairs[2 * pair];
    figures[at + 1] = digitPairs[2 * pair + 1];
  };
  putPair(1, digits / 10000 % 100);
  putPair(3, digits / 100 % 100);
  putPair(5, digits % 100);
  int count = printedDigits;
  while (figures[count - 1] == '0') --count;  // figures[0] is never 0

  // The longest form is "-1.234567E+07 ", 14 characters.
  char text[16];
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
