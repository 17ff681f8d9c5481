#include "speed/decimal_rounding.h"

#include "speed/big_natural.h"

namespace torvelin::decimal {
namespace {

using binary::Extended;
using binary::uint128;

constexpr void multiplyByPowerOfFive(BigNatural& value, int exponent) {
  while (exponent > 0) {
    const int step = exponent < largestFivePowerInWord ? exponent : largestFivePowerInWord;
    value.multiply(powersOfFive[static_cast<std::size_t>(step)]);
    exponent -= step;
  }
}

// mantissa * 10^scale = (mantissa * 5^scale) * 2^scale, the product exact in
// the big natural. Its top 128 bits keep the halfway bit of a 64-bit
// significand and well below it; whether anything below them is set is all
// the rounding needs of the rest, to tell a tie from a value just above it.
constexpr Extended productToExtended(bool negative, std::uint64_t mantissa, int scale) {
  BigNatural exact(mantissa);
  multiplyByPowerOfFive(exact, scale);
  const int drop = exact.bitLength() > 128 ? exact.bitLength() - 128 : 0;
  bool inexact = false;
  const uint128 top = exact.bitsFrom(drop, inexact);
  return binary::toExtended(negative, top, scale + drop, inexact);
}

// Restoring division, one quotient bit at a time: the divisor 5^fives has
// up to 792 bits, and this path only serves extreme scales.
//
// The dividend is the mantissa shifted to 66 bits above the divisor's
// length, and the divisor is shifted up by 66 to meet it. With d the
// divisor's length, 2^(d - 1) <= 5^fives < 2^d and the dividend lies in
// [2^(65 + d), 2^(66 + d)), so the quotient lies in (2^65, 2^67): 67 steps
// give it whole, and with at least 66 bits it holds the halfway bit of a
// 64-bit significand and one below it. At each step the remainder is below
// twice the shifted divisor, so one subtraction decides the bit; what is
// left at the end only says whether the quotient was exact.
constexpr int quotientBits = 67;

constexpr Extended quotientToExtended(bool negative, std::uint64_t mantissa, int fives) {
  BigNatural divisor(1);
  multiplyByPowerOfFive(divisor, fives);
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

// The largest operands, built at compile time: were the big natural short
// of limbs for any of them, the evaluation would leave its array and these
// would not compile. The largest mantissa makes the largest product; the
// smallest makes the dividend that starts in the highest limb.
constexpr std::uint64_t largestMantissa = 999999999999999999;
static_assert(productToExtended(false, largestMantissa, largestFiniteScale).significand >> 63 == 1);
static_assert(quotientToExtended(false, 1, -smallestNonZeroScale).significand >> 63 == 1);
static_assert(quotientToExtended(false, largestMantissa, -smallestNonZeroScale).significand >> 63 == 1);

}  // namespace

Extended multipliedByLargePowerOfTen(bool negative, std::uint64_t mantissa, int scale) {
  return productToExtended(negative, mantissa, scale);
}

Extended dividedByLargePowerOfTen(bool negative, std::uint64_t mantissa, int scale) {
  return quotientToExtended(negative, mantissa, -scale);
}

}  // namespace torvelin::decimal
