// The big natural against the exact reference's natural numbers, on the
// sizes the decimal rounding reaches: 5^341 and 10^18 * 5^308, shifted up
// for a division, down to nothing, and every limb full.

#include "speed/big_natural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "speed/exact_oracle.h"

namespace torvelin::decimal {
namespace {

using binary::uint128;
using oracle::Natural;

constexpr std::uint64_t allOnes = ~std::uint64_t{0};
constexpr int capacityBits = static_cast<int>(BigNatural::limbCount) * 64;

// Whether the big natural holds the reference's value: the same bit length,
// and the same 128 bits and bits below from each of a spread of places.
testing::AssertionResult sameValue(const BigNatural& big, const Natural& expected) {
  if (big.isZero() != expected.isZero() || big.bitLength() != expected.bitLength()) {
    return testing::AssertionFailure() << "bit length " << big.bitLength() << ", expected "
                                       << expected.bitLength();
  }
  std::vector<int> shifts = {0, 1, 63, 64, 65, 127, 128};
  for (int shift = 190; shift < expected.bitLength(); shift += 61) shifts.push_back(shift);
  if (expected.bitLength() > 128) shifts.push_back(expected.bitLength() - 128);
  for (const int shift : shifts) {
    bool inexact = false;
    const uint128 bits = big.bitsFrom(shift, inexact);
    const Natural part = expected.shiftedRight(shift);
    const uint128 wanted = uint128{part.shiftedRight(64).low64()} << 64 | part.low64();
    if (bits != wanted || inexact != expected.anyBitBelow(shift)) {
      return testing::AssertionFailure() << "the bits from " << shift << " differ (or the bits below them)";
    }
  }
  return testing::AssertionSuccess();
}

Natural natural(std::uint64_t value) { return Natural(value); }

struct Product {
  const char* what;
  std::uint64_t start;
  std::vector<std::uint64_t> factors;
};

std::vector<std::uint64_t> repeated(std::uint64_t factor, int times, std::uint64_t last = 1) {
  std::vector<std::uint64_t> factors(static_cast<std::size_t>(times), factor);
  factors.push_back(last);
  return factors;
}

TEST(BigNatural, MultipliesLikeTheReference) {
  const std::uint64_t fiveTo27 = 7450580596923828125u;
  const std::vector<Product> products = {
      {"5^341, the largest divisor", 1, repeated(fiveTo27, 12, 762939453125u /* 5^17 */)},
      {"10^18 - 1 times 5^308, the largest product", 999999999999999999u,
       repeated(fiveTo27, 11, 48828125u /* 5^11 */)},
      {"every limb full", allOnes, repeated(allOnes, 14)},
      {"carries through a limb of ones", allOnes, {allOnes, 2, std::uint64_t{1} << 63, 3}},
      {"zero stays zero", 0, {5, allOnes}},
  };
  for (const Product& product : products) {
    BigNatural big(product.start);
    Natural expected(product.start);
    EXPECT_TRUE(sameValue(big, expected)) << product.what << ", at the start";
    for (const std::uint64_t factor : product.factors) {
      big.multiply(factor);
      expected = expected * natural(factor);
      ASSERT_TRUE(sameValue(big, expected)) << product.what << ", after a factor " << factor;
    }
  }
}

// What the division shifts: the divisor up by the quotient's width and the
// mantissa up to meet it, then down one bit a step.
TEST(BigNatural, ShiftsLikeTheReference) {
  const auto fivePower = [](int exponent) {
    BigNatural power(1);
    for (int i = 0; i < exponent; ++i) power.multiply(5);
    return power;
  };
  struct Start {
    BigNatural big;
    Natural expected;
  };
  const std::vector<Start> starts = {{BigNatural(1), natural(1)},
                                     {BigNatural(allOnes), natural(allOnes)},
                                     {fivePower(100), Natural::powerOf(5, 100)},
                                     {fivePower(341), Natural::powerOf(5, 341)}};
  for (const Start& start : starts) {
    // 66 moves the largest divisor up by the quotient's width, 857 the
    // mantissa 1 up to meet it.
    for (const int bits : {0, 1, 63, 64, 65, 66, 127, 128, 200, 500, 857}) {
      if (start.expected.bitLength() + bits + 64 > capacityBits) continue;  // beyond its room
      BigNatural big = start.big;
      big.shiftLeft(bits);
      Natural expected = start.expected.shiftedLeft(bits);
      ASSERT_TRUE(sameValue(big, expected)) << "shifted left by " << bits;
      while (!expected.isZero()) {
        big.shiftRightOne();
        expected = expected.shiftedRight(1);
        ASSERT_TRUE(sameValue(big, expected)) << "shifted left by " << bits << " and back to "
                                              << expected.bitLength() << " bits";
      }
    }
  }
  BigNatural zero(0);
  zero.shiftLeft(130);
  EXPECT_TRUE(zero.isZero());
}

TEST(BigNatural, SubtractsAndComparesLikeTheReference) {
  BigNatural twoTo640(1);
  twoTo640.shiftLeft(640);
  BigNatural fivePower(1);
  for (int i = 0; i < 200; ++i) fivePower.multiply(5);
  BigNatural fivePowerLess(1);
  for (int i = 0; i < 199; ++i) fivePowerLess.multiply(5);
  struct Pair {
    const char* what;
    BigNatural larger;
    Natural largerExpected;
    BigNatural smaller;
    Natural smallerExpected;
  };
  const std::vector<Pair> pairs = {
      {"a borrow through ten limbs", twoTo640, Natural(1).shiftedLeft(640), BigNatural(1), natural(1)},
      {"limbs of several sizes", fivePower, Natural::powerOf(5, 200), fivePowerLess, Natural::powerOf(5, 199)},
      {"a number less itself", fivePower, Natural::powerOf(5, 200), fivePower, Natural::powerOf(5, 200)},
      {"one limb", BigNatural(allOnes), natural(allOnes), BigNatural(allOnes - 1), natural(allOnes - 1)},
  };
  for (const Pair& pair : pairs) {
    const bool equal = compare(pair.largerExpected, pair.smallerExpected) == 0;
    EXPECT_FALSE(pair.larger.lessThan(pair.smaller)) << pair.what;
    EXPECT_EQ(!equal, pair.smaller.lessThan(pair.larger)) << pair.what;
    BigNatural difference = pair.larger;
    difference.subtract(pair.smaller);
    EXPECT_TRUE(sameValue(difference, pair.largerExpected.minus(pair.smallerExpected))) << pair.what;
    EXPECT_EQ(equal, difference.isZero()) << pair.what;
  }
}

}  // namespace
}  // namespace torvelin::decimal
