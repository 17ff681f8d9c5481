#pragma once
// Rounding of exact binary values, done in integers so that no result depends
// on the floating-point unit or its mode. Every rounding is to nearest, ties
// to even. An intermediate value carries a 64-bit significand; storing it as
// a double or a single rounds it a second time. That double rounding is part
// of what defines the report's figures.

#include <bit>
#include <cstdint>

#include "vocabulary/run_failure.h"

namespace torvelin::binary {

// The compiler's 128-bit integer; __extension__ keeps pedantic builds quiet.
__extension__ typedef unsigned __int128 uint128;

// value = significand * 2^exponent; significand has bit 63 set unless it is 0.
struct Extended {
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

constexpr int bitLength(uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// Rounds `value * 2^exponent`, plus less than one unit of `value` when
// `inexact`, to a 64-bit significand. When `inexact`, value must hold at
// least 65 bits so that the halfway bit is known.
constexpr Extended toExtended(bool negative, uint128 value, int exponent, bool inexact) {
  Extended result{negative, 0, 0};
  if (value == 0) return result;
  const int length = bitLength(value);
  if (length <= 64) {
    const int up = 64 - length;
    result.significand = static_cast<std::uint64_t>(value) << up;
    result.exponent = exponent - up;
    return result;
  }
  const int drop = length - 64;
  const uint128 half = uint128{1} << (drop - 1);
  const uint128 rest = value & ((uint128{1} << drop) - 1);
  auto kept = static_cast<std::uint64_t>(value >> drop);
  exponent += drop;
  const bool above = rest > half || (rest == half && inexact);
  if (above || (rest == half && (kept & 1) != 0)) {
    if (++kept == 0) {
      kept = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  result.significand = kept;
  result.exponent = exponent;
  return result;
}

// Rounds an extended value to `bits` significant bits with the lowest bit
// of weight no less than 2^minimumLsb (which yields subnormal results).
// Returns the integer significand and sets `lsb` to its weight's exponent.
inline std::uint64_t roundToGrid(const Extended& value, int bits, int minimumLsb, int& lsb) {
  lsb = value.exponent + 64 - bits;
  if (lsb < minimumLsb) lsb = minimumLsb;
  const int drop = lsb - value.exponent;  // at least 64 - bits
  if (drop > 64) return 0;                // below half the smallest step
  std::uint64_t kept = 0;
  std::uint64_t rest = 0;
  std::uint64_t half = 0;
  if (drop == 64) {
    rest = value.significand;
    half = std::uint64_t{1} << 63;
  } else {
    kept = value.significand >> drop;
    rest = value.significand & ((std::uint64_t{1} << drop) - 1);
    half = std::uint64_t{1} << (drop - 1);
  }
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (kept >> bits != 0) {  // carried into a new leading bit
    kept >>= 1;
    ++lsb;
  }
  return kept;
}

// Stores an extended value as a double. Throws "Overflow" from 2^1024 on,
// raised at the caller's `place`.
inline double toDouble(const Extended& value, FailurePlace place) {
  std::uint64_t bits = value.negative ? std::uint64_t{1} << 63 : 0;
  const int leading = value.exponent + 63;  // exponent of the leading bit
  if (value.significand != 0 && leading >= -1022 && leading <= 1022) {
    // Normal and finite even after a carry; a carry out of the 53 bits
    // moves into the exponent field by itself.
    std::uint64_t kept = value.significand >> 11;
    const std::uint64_t rest = value.significand & 0x7ff;
    // Above half, or at half with an odd kept part: one comparison, since
    // a branch on the rest would be mispredicted for every other value.
    kept += (rest + (kept & 1)) > 0x400 ? 1 : 0;
    bits += (static_cast<std::uint64_t>(leading + 1023) << 52) + (kept - (std::uint64_t{1} << 52));
    return std::bit_cast<double>(bits);
  }
  if (value.significand != 0) {
    int lsb = 0;
    const std::uint64_t kept = roundToGrid(value, 53, -1074, lsb);
    if (kept != 0) {
      const std::uint64_t biased = (kept >> 52) != 0 ? static_cast<std::uint64_t>(lsb + 1075) : 0;
      if (biased >= 2047) throw RunFailure(message::overflow, place);
      bits |= (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1));
    }
  }
  return std::bit_cast<double>(bits);
}

// Stores an extended value as a single. Throws "Overflow" from 2^128 on,
// raised at the caller's `place`.
inline float toFloat(const Extended& value, FailurePlace place) {
  std::uint32_t bits = value.negative ? std::uint32_t{1} << 31 : 0;
  if (value.significand != 0) {
    int lsb = 0;
    const std::uint64_t kept = roundToGrid(value, 24, -149, lsb);
    if (kept != 0) {
      const std::uint32_t biased = (kept >> 23) != 0 ? static_cast<std::uint32_t>(lsb + 150) : 0;
      if (biased >= 255) throw RunFailure(message::overflow, place);
      bits |= (biased << 23) | static_cast<std::uint32_t>(kept & ((std::uint32_t{1} << 23) - 1));
    }
  }
  return std::bit_cast<float>(bits);
}

// A finite double exactly as an extended value.
inline Extended fromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  return toExtended(negative, significand, exponent, false);
}

// A finite single exactly as an extended value: widening to double is exact.
inline Extended fromFloat(float value) { return fromDouble(static_cast<double>(value)); }

}  // namespace torvelin::binary
