#pragma once
// The powers of ten and of five that decimal scaling multiplies and divides
// by, computed at compile time. 10^scale = 5^scale * 2^scale, and the power
// of two is only an exponent, so beyond the small scales only the five part
// is ever multiplied out.

#include <array>
#include <cstddef>
#include <cstdint>

namespace torvelin::decimal {

template <std::size_t N, std::uint64_t Base>
constexpr std::array<std::uint64_t, N> powers() {
  std::array<std::uint64_t, N> table{};
  std::uint64_t value = 1;
  for (std::size_t i = 0; i < N; ++i) {
    table[i] = value;
    value *= Base;
  }
  return table;
}

inline constexpr auto powersOfTen = powers<20, 10>();  // up to 10^19, the last below 2^64
inline constexpr int largestFivePowerInWord = 27;
inline constexpr auto powersOfFive = powers<largestFivePowerInWord + 1, 5>();  // up to 5^27

// 5^27 stays below 2^63: a remainder of the division by it can be doubled,
// and a 64-bit quotient shifted above it fits 128 bits.
static_assert(powersOfFive[largestFivePowerInWord] < std::uint64_t{1} << 63);

}  // namespace torvelin::decimal
