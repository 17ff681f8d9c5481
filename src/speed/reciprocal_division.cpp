#include "speed/reciprocal_division.h"

namespace torvelin::decimal {

using binary::Extended;
using binary::uint128;

// The mantissa m is shifted so that the quotient q = floor(m * 2^shift / 5^j)
// has exactly 64 bits; the reciprocal gives q or q - 1, and the exact
// remainder settles which and how to round.
//
// With shift = 64 + b - (bit length of m), the dividend m * 2^shift lies in
// [2^(63 + b), 2^(64 + b)) and 5^j in [2^(b - 1), 2^b), so q lies in
// (2^63, 2^65); if its high word reaches 5^j, q has 65 bits and the shift
// drops by one (exactly: shift >= b >= 3, so the dividend's low bit is 0).
// Then q is in [2^63, 2^64), and the dividend stays below 2^127.
//
// The estimate floor(m * R / 2^(127 + b - shift)) takes less than
// m / 2^(127 + b - shift) from the exact quotient before the floor, and
// 127 + b - shift is at least 63 plus the bit length of m, so less than
// 2^-63: the estimate is q or q - 1.
// The remainder dividend - estimate * 5^j, computed modulo 2^128, is then
// below 2 * 5^j < 2^64: one comparison corrects q, and as 2 * remainder
// cannot overflow, comparing it with 5^j rounds to nearest.
//
// Written without branches where the outcome depends on the digits: lap
// times vary, and mispredicted branches would cost more than the arithmetic.
Extended correctedDividedByPowerOfTen(bool negative, std::uint64_t mantissa, int fives) {
  const Reciprocal& reciprocal = reciprocalsOfFivePowers[static_cast<std::size_t>(fives)];
  const std::uint64_t divisor = powersOfFive[static_cast<std::size_t>(fives)];
  int shift = 64 + reciprocal.bits - binary::bitLength(mantissa);
  uint128 dividend = uint128{mantissa} << shift;
  const bool tooLong = static_cast<std::uint64_t>(dividend >> 64) >= divisor;
  shift -= tooLong ? 1 : 0;
  dividend >>= tooLong ? 1 : 0;
  const uint128 low = uint128{mantissa} * static_cast<std::uint64_t>(reciprocal.value);
  const uint128 high = uint128{mantissa} * static_cast<std::uint64_t>(reciprocal.value >> 64) + (low >> 64);
  auto quotient = static_cast<std::uint64_t>(high >> (127 + reciprocal.bits - shift - 64));
  auto remainder = static_cast<std::uint64_t>(dividend - uint128{quotient} * divisor);
  const bool shortByOne = remainder >= divisor;
  remainder -= shortByOne ? divisor : 0;
  quotient += shortByOne ? 1 : 0;
  Extended result{negative, quotient, -shift - fives};
  result.significand += 2 * remainder > divisor ? 1 : 0;
  if (result.significand == 0) {  // carried out of all 64 bits
    result.significand = std::uint64_t{1} << 63;
    ++result.exponent;
  }
  return result;
}

}  // namespace torvelin::decimal
