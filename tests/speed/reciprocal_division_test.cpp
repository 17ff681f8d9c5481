// The reciprocal division against plain 128-bit division, at every power of
// five it serves, on the mantissas where it could go wrong: the ends of the
// word, exact quotients, and quotients next to a halfway point.

#include "speed/reciprocal_division.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace torvelin::decimal {
namespace {

using binary::Extended;
using binary::uint128;

std::uint64_t fivePower(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 5;
  return power;
}

// mantissa * 10^-fives by the compiler's 128-bit division: the mantissa
// moved to the top of 128 bits leaves a quotient of at least 65 bits, which
// the binary rounding takes with whether the division was exact.
Extended byPlainDivision(bool negative, std::uint64_t mantissa, int fives) {
  const int shift = 64 + std::countl_zero(mantissa);
  const uint128 dividend = uint128{mantissa} << shift;
  const std::uint64_t divisor = fivePower(fives);
  return binary::toExtended(negative, dividend / divisor, -shift - fives, dividend % divisor != 0);
}

std::uint64_t timesModulo(std::uint64_t a, std::uint64_t b, std::uint64_t modulus) {
  return static_cast<std::uint64_t>(uint128{a} * b % modulus);
}

// Mantissas whose significand floor(m * 2^k / 5^j), in either of the
// estimate's frames, leaves a remainder of half of 5^j give or take 1 or 3:
// the nearest to a halfway point that any quotient comes. The first few of
// each bit length: at 5^27, where the estimate comes closest to leaving the
// rounding open, that is all of them.
std::vector<std::uint64_t> nextToHalfway(int fives) {
  const std::uint64_t divisor = fivePower(fives);
  const int divisorBits = static_cast<int>(std::bit_width(divisor));
  const std::uint64_t halfModulo = (divisor + 1) / 2;  // the inverse of 2 modulo 5^j
  std::vector<std::uint64_t> mantissas;
  for (int leadingZeros = 0; leadingZeros < 64; ++leadingZeros) {
    const std::uint64_t lowest = std::uint64_t{1} << (63 - leadingZeros);
    const std::uint64_t highest = lowest - 1 + lowest;
    for (int topBitClear = 0; topBitClear <= 1; ++topBitClear) {
      std::uint64_t inversePower = 1;  // 2^-k modulo 5^j
      for (int i = 0; i < leadingZeros + divisorBits - 1 + topBitClear; ++i) {
        inversePower = timesModulo(inversePower, halfModulo, divisor);
      }
      for (const std::uint64_t remainder : {divisor / 2 - 1, divisor / 2, divisor / 2 + 1, divisor / 2 + 2}) {
        const std::uint64_t residue = timesModulo(remainder, inversePower, divisor);
        std::uint64_t m = lowest + (residue + divisor - lowest % divisor) % divisor;
        for (int taken = 0; taken < 3 && m <= highest; ++taken) {
          mantissas.push_back(m);
          if (highest - m < divisor) break;
          m += divisor;
        }
      }
    }
  }
  return mantissas;
}

testing::AssertionResult same(const Extended& expected, const Extended& got) {
  if (expected.negative == got.negative && expected.significand == got.significand &&
      expected.exponent == got.exponent) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << std::hex << "got " << got.significand << " * 2^" << std::dec
                                     << got.exponent << ", expected " << std::hex << expected.significand
                                     << " * 2^" << std::dec << expected.exponent;
}

TEST(ReciprocalDivision, MatchesPlainDivisionAtEveryPowerOfFive) {
  constexpr std::uint64_t allOnes = ~std::uint64_t{0};
  std::mt19937_64 random(27);
  long cases = 0;
  for (int fives = 1; fives <= largestFivePowerInWord; ++fives) {
    const std::uint64_t divisor = fivePower(fives);
    std::vector<std::uint64_t> mantissas = {1, 2, 3, divisor - 1, divisor, divisor + 1, 999999999999999999,
                                            (std::uint64_t{1} << 63) - 1, std::uint64_t{1} << 63, allOnes};
    // Exact quotients, which an estimate short of them must still round to.
    for (auto k = 1u; k <= 64 - std::bit_width(divisor); ++k) mantissas.push_back(divisor << k);
    for (int i = 0; i < 50; ++i) mantissas.push_back(divisor * (1 + random() % (allOnes / divisor)));
    for (const std::uint64_t m : nextToHalfway(fives)) mantissas.push_back(m);
    for (int i = 0; i < 300; ++i) mantissas.push_back((random() >> (random() % 64)) | 1);

    for (const std::uint64_t mantissa : mantissas) {
      const bool negative = ++cases % 2 == 0;
      const Extended expected = byPlainDivision(negative, mantissa, fives);
      EXPECT_TRUE(same(expected, correctedDividedByPowerOfTen(negative, mantissa, fives)))
          << "corrected, " << mantissa << " / 10^" << fives;
      if (const auto estimate = estimatedDividedByPowerOfTen(negative, mantissa, fives)) {
        EXPECT_TRUE(same(expected, *estimate)) << "estimated, " << mantissa << " / 10^" << fives;
      }
      EXPECT_TRUE(same(expected, dividedByPowerOfTen(negative, mantissa, fives)))
          << mantissa << " / 10^" << fives;
    }
  }
}

}  // namespace
}  // namespace torvelin::decimal
