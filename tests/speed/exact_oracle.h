#pragma once
// An exact reference for the speed arithmetic that shares none of the
// production code's: natural numbers are GMP's, and every rounding to a number
// of bits, and the printed digits, are MPFR's correctly rounded ones.

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>

namespace torvelin::oracle {

class Natural {
 public:
  Natural() = default;
  explicit Natural(std::uint64_t value);
  explicit Natural(mpz_class value) : value_(std::move(value)) {}

  static Natural powerOf(std::uint32_t base, int exponent);

  bool isZero() const { return value_ == 0; }
  int bitLength() const;
  bool bit(int index) const;
  bool anyBitBelow(int index) const;
  std::uint64_t low64() const;

  Natural& operator*=(std::uint32_t factor);
  Natural& operator+=(std::uint32_t addend);
  friend Natural operator*(const Natural& a, const Natural& b) { return Natural(mpz_class(a.value_ * b.value_)); }
  Natural shiftedLeft(int bits) const;
  Natural shiftedRight(int bits) const;
  Natural minus(const Natural& smaller) const { return Natural(mpz_class(value_ - smaller.value_)); }

  friend int compare(const Natural& a, const Natural& b) {
    const int order = cmp(a.value_, b.value_);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  friend bool operator==(const Natural& a, const Natural& b) { return compare(a, b) == 0; }

  const mpz_class& value() const { return value_; }

 private:
  mpz_class value_;
};

// A value m * 2^exponent with m a natural number.
struct Dyadic {
  Natural mantissa;
  int exponent = 0;
};

struct Rounding {
  bool inexact = false;  // the quotient was not representable
  bool tie = false;      // it lay exactly halfway between two neighbours
};

// The nearest value to numerator / denominator (both non-zero) with `bits`
// significant bits and no bit below 2^minimumExponent; ties to even.
Dyadic roundQuotient(const Natural& numerator, const Natural& denominator, int bits, int minimumExponent,
                     Rounding* rounding = nullptr);

// What the conversion must give for a decimal value (sign) digits * 10^scale,
// where digits already holds the 18 significant digits that count.
struct DoubleOutcome {
  bool overflow = false;
  double value = 0.0;
  bool exactTieAt64Bits = false;      // the exact value was halfway between 64-bit neighbours
  bool landedOnMidpointAt64 = false;  // rounding to 64 bits gave a 53-bit midpoint that the exact value was not
  bool subnormal = false;
};
DoubleOutcome decimalToDouble(bool negative, const Natural& digits, int scale);

// What the lap speed must be: a failure message, or the single.
struct SpeedOutcome {
  std::string failure;  // empty when a speed results
  float speed = 0.0f;
};
SpeedOutcome lapSpeed(double speedConstant, const DoubleOutcome& lapTime);

// The printed form: 16 significant digits rounded to nearest, then 7 rounded
// half up, then the plain or exponent layout.
std::string speedText(float value);

// The exact magnitude of a finite double as a dyadic, and as decimal digits
// with the exponent p such that the value is 0.digits * 10^p.
Dyadic exactValue(double value);
struct DecimalExpansion {
  std::string digits;  // no leading zero; empty for zero
  int exponent = 0;
};
DecimalExpansion decimalExpansion(const Dyadic& value);

}  // namespace torvelin::oracle
