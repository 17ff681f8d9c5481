#pragma once
// mantissa * 10^-j for j from 1 to 27, rounded once to a 64-bit significand:
// 10^-j = 5^-j * 2^-j, and the division by 5^j is done by multiplying with
// a 128-bit reciprocal of it instead of dividing. 5^j is odd and above one,
// so an inexact quotient has a fraction that never ends in binary: it is
// never exactly halfway between two significands, and there is no tie to
// break.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "speed/binary_rounding.h"
#include "speed/decimal_powers.h"

namespace torvelin::decimal {

// R = floor(2^(127 + b) / 5^j), b being the bit length of 5^j. As 5^j is
// not a power of two, 2^(b - 1) < 5^j < 2^b, so 2^127 <= R < 2^128: the
// reciprocal fills 128 bits, and R <= 2^(127 + b) / 5^j < R + 1. (The entry
// for j = 0 is unused: its R would be 2^128.)
struct Reciprocal {
  binary::uint128 value;
  int bits;  // b, the bit length of 5^j: from 3 to 63
};

inline constexpr std::array<Reciprocal, largestFivePowerInWord + 1> reciprocalsOfFivePowers = [] {
  std::array<Reciprocal, largestFivePowerInWord + 1> table{};
  for (std::size_t j = 0; j < table.size(); ++j) {
    const std::uint64_t divisor = powersOfFive[j];
    int bits = 0;
    while (bits < 64 && (divisor >> bits) != 0) ++bits;
    // Long division of 2^(127 + bits) by the divisor, one bit at a time.
    binary::uint128 quotient = 0;
    std::uint64_t remainder = 1;
    for (int step = 0; step < 127 + bits; ++step) {
      remainder <<= 1;
      quotient <<= 1;
      if (remainder >= divisor) {
        remainder -= divisor;
        quotient |= 1;
      }
    }
    table[j] = {quotient, bits};
  }
  return table;
}();

// mantissa * 10^-fives from a single multiplication by the reciprocal,
// checked instead of corrected; no result where the check cannot settle the
// rounding. mantissa >= 1, fives from 1 to 27.
//
// The mantissa is normalised to n in [2^63, 2^64). P = floor(n * R / 2^64)
// is computed exactly from the two halves of R. Against the exact
// T = n * 2^(63 + b) / 5^j, the truncated reciprocal takes less than
// n / 2^64 < 1, and the floor less than 1 more: P <= T < P + 2. As
// 2^126 < T < 2^128, P has its leading bit at 127, or at 126 and is shifted
// up once, making the gap below 4. With the high word of P as significand
// s and its low word as `rest`, the exact value is s * 2^64 + rest + gap:
// - rest >= half: the exact value lies between halfway (never on it) and 3
//   past s + 1, so s + 1 is its nearest: round up. An exact quotient that P
//   falls short of lands here, with rest within 4 of 2^64.
// - rest <= half - 4: the exact value lies below halfway: round down.
// - rest from half - 3 to half - 1: the rounding is open, and there is no
//   result. The exact low part is a whole multiple of 2^64 / 5^j, and as
//   5^j is odd, never nearer to half than 2^63 / 5^j; up to j = 26 that is
//   more than 4, so only j = 27 can leave the rounding open, and only for
//   the few mantissas whose remainder is about half of 5^27.
inline std::optional<binary::Extended> estimatedDividedByPowerOfTen(bool negative, std::uint64_t mantissa,
                                                                     int fives) {
  using binary::uint128;
  const Reciprocal& reciprocal = reciprocalsOfFivePowers[static_cast<std::size_t>(fives)];
  const int leadingZeros = std::countl_zero(mantissa);
  const std::uint64_t normalized = mantissa << leadingZeros;
  const uint128 low = uint128{normalized} * static_cast<std::uint64_t>(reciprocal.value);
  uint128 product =
      uint128{normalized} * static_cast<std::uint64_t>(reciprocal.value >> 64) + (low >> 64);
  const int topBitClear = (product >> 127) == 0 ? 1 : 0;
  product <<= topBitClear;
  const auto rest = static_cast<std::uint64_t>(product);
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (half - 1 - rest < 3) return std::nullopt;  // rest from half - 3 to half - 1
  binary::Extended result{negative, static_cast<std::uint64_t>(product >> 64),
                          1 - reciprocal.bits - leadingZeros - fives - topBitClear};
  result.significand += rest >= half ? 1 : 0;
  if (result.significand == 0) {  // carried out of all 64 bits
    result.significand = half;
    ++result.exponent;
  }
  return result;
}

// The same value, always: the reciprocal's quotient corrected against the
// exact remainder. mantissa >= 1, fives from 1 to 27.
binary::Extended correctedDividedByPowerOfTen(bool negative, std::uint64_t mantissa, int fives);

// mantissa * 10^-fives rounded once to a 64-bit significand: the estimate,
// and the corrected quotient only where the estimate leaves the rounding
// open.
inline binary::Extended dividedByPowerOfTen(bool negative, std::uint64_t mantissa, int fives) {
  const auto estimate = estimatedDividedByPowerOfTen(negative, mantissa, fives);
  return estimate ? *estimate : correctedDividedByPowerOfTen(negative, mantissa, fives);
}

}  // namespace torvelin::decimal
