#pragma once
// A decimal value, mantissa * 10^scale, rounded once to a 64-bit significand.
// Each scale takes the cheapest way that still gives the exact value rounded
// to nearest: a shift, a 128-bit product, the reciprocal division, or, for
// scales whose power does not fit a word, the big natural.

#include <bit>
#include <cstdint>

#include "speed/binary_rounding.h"
#include "speed/decimal_powers.h"
#include "speed/reciprocal_division.h"

namespace torvelin::decimal {

// Beyond these scales a mantissa of 1 to 18 digits can only overflow a
// double (10^309 > 2^1024), or only round to zero (from 10^-342 down it
// stays under 10^-324, less than half the smallest subnormal, 4.9 * 10^-324).
inline constexpr int largestFiniteScale = 308;
inline constexpr int smallestNonZeroScale = -341;

// mantissa from 1 up, exactly: shifted to bit 63.
inline binary::Extended wholeToExtended(bool negative, std::uint64_t mantissa) {
  const int shift = std::countl_zero(mantissa);
  return binary::Extended{negative, mantissa << shift, -shift};
}

// The scales whose power does not fit a word: 10^scale from scale 20 on,
// 5^-scale from -28 down.
binary::Extended multipliedByLargePowerOfTen(bool negative, std::uint64_t mantissa, int scale);
binary::Extended dividedByLargePowerOfTen(bool negative, std::uint64_t mantissa, int scale);

// mantissa * 10^scale, mantissa from 1 to 10^18 - 1, scale from
// smallestNonZeroScale to largestFiniteScale. Inline, so that the short
// scales do without the large frame of the big natural.
inline binary::Extended decimalToExtended(bool negative, std::uint64_t mantissa, int scale) {
  if (scale == 0) return wholeToExtended(negative, mantissa);
  if (scale > 0 && scale < static_cast<int>(powersOfTen.size())) {
    // Below 10^18 * 10^19 < 2^128: exact.
    const binary::uint128 exact = binary::uint128{mantissa} * powersOfTen[static_cast<std::size_t>(scale)];
    return binary::toExtended(negative, exact, 0, false);
  }
  if (scale < 0 && -scale <= largestFivePowerInWord) return dividedByPowerOfTen(negative, mantissa, -scale);
  if (scale > 0) return multipliedByLargePowerOfTen(negative, mantissa, scale);
  return dividedByLargePowerOfTen(negative, mantissa, scale);
}

}  // namespace torvelin::decimal
