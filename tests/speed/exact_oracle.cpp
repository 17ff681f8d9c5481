#include "speed/exact_oracle.h"

#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "speed/speed_text_reference.h"

namespace torvelin::oracle {

Natural::Natural(std::uint64_t value) {
  mpz_import(value_.get_mpz_t(), 1, -1, sizeof value, 0, 0, &value);
}

Natural Natural::powerOf(std::uint32_t base, int exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), base, static_cast<unsigned long>(exponent));
  return Natural(power);
}

int Natural::bitLength() const { return isZero() ? 0 : static_cast<int>(mpz_sizeinbase(value_.get_mpz_t(), 2)); }

bool Natural::bit(int index) const { return mpz_tstbit(value_.get_mpz_t(), static_cast<mp_bitcnt_t>(index)) != 0; }

bool Natural::anyBitBelow(int index) const {
  return index > 0 && !isZero() && mpz_scan1(value_.get_mpz_t(), 0) < static_cast<mp_bitcnt_t>(index);
}

std::uint64_t Natural::low64() const {
  mpz_class low;
  mpz_fdiv_r_2exp(low.get_mpz_t(), value_.get_mpz_t(), 64);
  std::uint64_t value = 0;
  mpz_export(&value, nullptr, -1, sizeof value, 0, 0, low.get_mpz_t());
  return value;
}

Natural& Natural::operator*=(std::uint32_t factor) {
  value_ *= static_cast<unsigned long>(factor);
  return *this;
}

Natural& Natural::operator+=(std::uint32_t addend) {
  value_ += static_cast<unsigned long>(addend);
  return *this;
}

Natural Natural::shiftedLeft(int bits) const {
  mpz_class shifted;
  mpz_mul_2exp(shifted.get_mpz_t(), value_.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
  return Natural(shifted);
}

Natural Natural::shiftedRight(int bits) const {
  mpz_class shifted;
  mpz_fdiv_q_2exp(shifted.get_mpz_t(), value_.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
  return Natural(shifted);
}

namespace {

// An MPFR number for the length of one calculation.
class Real {
 public:
  explicit Real(int bits) { mpfr_init2(value_, bits); }
  ~Real() { mpfr_clear(value_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return value_; }

  Dyadic dyadic() {
    if (mpfr_zero_p(value_) != 0) return {};
    mpz_class mantissa;
    const mpfr_exp_t exponent = mpfr_get_z_2exp(mantissa.get_mpz_t(), value_);
    mpz_abs(mantissa.get_mpz_t(), mantissa.get_mpz_t());
    return {Natural(mantissa), static_cast<int>(exponent)};
  }

 private:
  mpfr_t value_;
};

// Exponents down to the given one, for numbers below 2^emin to be rounded
// as subnormals by mpfr_subnormalize; put back as they were at the end.
class ExponentFloor {
 public:
  explicit ExponentFloor(mpfr_exp_t emin) : saved_(mpfr_get_emin()) { mpfr_set_emin(emin); }
  ~ExponentFloor() { mpfr_set_emin(saved_); }
  ExponentFloor(const ExponentFloor&) = delete;
  ExponentFloor& operator=(const ExponentFloor&) = delete;

 private:
  mpfr_exp_t saved_;
};

// numerator / denominator into `result`, to its precision, with no bit below
// 2^minimumExponent; the ternary value, 0 where exact.
int divideOnGrid(Real& result, const Natural& numerator, const Natural& denominator, int minimumExponent) {
  const int operandBits = std::max({numerator.bitLength(), denominator.bitLength(), 2});
  Real top(operandBits);
  Real bottom(operandBits);
  mpfr_set_z(top.get(), numerator.value().get_mpz_t(), MPFR_RNDN);
  mpfr_set_z(bottom.get(), denominator.value().get_mpz_t(), MPFR_RNDN);
  // MPFR writes x as 0.m * 2^e: with emin, the least bit of a subnormal
  // is 2^(emin - 1).
  const long floor = std::max<long>(long{minimumExponent} + 1, mpfr_get_emin_min());
  ExponentFloor exponents(static_cast<mpfr_exp_t>(floor));
  int ternary = mpfr_div(result.get(), top.get(), bottom.get(), MPFR_RNDN);
  ternary = mpfr_check_range(result.get(), ternary, MPFR_RNDN);
  return mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
}

Dyadic roundDyadic(const Dyadic& value, int bits, int minimumExponent, Rounding* rounding = nullptr) {
  if (value.mantissa.isZero()) {
    if (rounding != nullptr) *rounding = Rounding{};
    return value;
  }
  const Natural numerator = value.exponent > 0 ? value.mantissa.shiftedLeft(value.exponent) : value.mantissa;
  const Natural denominator = Natural(1).shiftedLeft(value.exponent < 0 ? -value.exponent : 0);
  return roundQuotient(numerator, denominator, bits, minimumExponent, rounding);
}

int topExponent(const Dyadic& value) { return value.mantissa.bitLength() - 1 + value.exponent; }

}  // namespace

Dyadic roundQuotient(const Natural& numerator, const Natural& denominator, int bits, int minimumExponent,
                     Rounding* rounding) {
  Real rounded(bits);
  const int ternary = divideOnGrid(rounded, numerator, denominator, minimumExponent);
  if (rounding != nullptr) {
    rounding->inexact = ternary != 0;
    // A value halfway between two neighbours is one on the grid of one bit
    // more, and one of neither grid is no tie.
    Real finer(bits + 1);
    rounding->tie = ternary != 0 && divideOnGrid(finer, numerator, denominator, minimumExponent - 1) == 0;
  }
  return rounded.dyadic();
}

DoubleOutcome decimalToDouble(bool negative, const Natural& digits, int scale) {
  DoubleOutcome outcome;
  if (digits.isZero()) return outcome;
  const Natural numerator = scale >= 0 ? digits * Natural::powerOf(10, scale) : digits;
  const Natural denominator = scale >= 0 ? Natural(1) : Natural::powerOf(10, -scale);

  Rounding first;
  const Dyadic extended = roundQuotient(numerator, denominator, 64, INT_MIN / 2, &first);
  outcome.exactTieAt64Bits = first.tie;

  Rounding second;
  const Dyadic stored = roundDyadic(extended, 53, -1074, &second);
  outcome.landedOnMidpointAt64 = second.tie && first.inexact;

  if (stored.mantissa.isZero()) {
    outcome.value = negative ? -0.0 : 0.0;
    return outcome;
  }
  if (topExponent(stored) >= 1024) {
    outcome.overflow = true;
    return outcome;
  }
  outcome.subnormal = topExponent(stored) < -1022;
  const double magnitude = std::ldexp(static_cast<double>(stored.mantissa.low64()), stored.exponent);
  outcome.value = negative ? -magnitude : magnitude;
  return outcome;
}

Dyadic exactValue(double value) {
  Real exact(53);
  mpfr_set_d(exact.get(), std::fabs(value), MPFR_RNDN);
  return exact.dyadic();
}

SpeedOutcome lapSpeed(double speedConstant, const DoubleOutcome& lapTime) {
  if (lapTime.overflow) return {"Overflow", 0.0f};
  const Dyadic time = exactValue(lapTime.value);
  if (time.mantissa.isZero()) return {"Division by zero", 0.0f};
  const Dyadic single = roundDyadic(time, 24, -149);
  if (single.mantissa.isZero()) return {"Division by zero", 0.0f};
  if (topExponent(single) >= 128) return {"Overflow", 0.0f};

  const bool negative = std::signbit(speedConstant) != std::signbit(lapTime.value);
  const Dyadic constant = exactValue(speedConstant);
  if (constant.mantissa.isZero()) return {"", negative ? -0.0f : 0.0f};
  const int shift = constant.exponent - single.exponent;
  const Natural numerator = shift >= 0 ? constant.mantissa.shiftedLeft(shift) : constant.mantissa;
  const Natural denominator = shift < 0 ? single.mantissa.shiftedLeft(-shift) : single.mantissa;
  const Dyadic extended = roundQuotient(numerator, denominator, 64, INT_MIN / 2);
  const Dyadic speed = roundDyadic(extended, 24, -149);
  if (speed.mantissa.isZero()) return {"", negative ? -0.0f : 0.0f};
  if (topExponent(speed) >= 128) return {"Overflow", 0.0f};
  const float magnitude = std::ldexp(static_cast<float>(speed.mantissa.low64()), speed.exponent);
  return {"", negative ? -magnitude : magnitude};
}

DecimalExpansion decimalExpansion(const Dyadic& value) {
  DecimalExpansion expansion;
  if (value.mantissa.isZero()) return expansion;
  // m * 2^-k is m * 5^k / 10^k.
  const Natural whole = value.exponent >= 0 ? value.mantissa.shiftedLeft(value.exponent)
                                            : value.mantissa * Natural::powerOf(5, -value.exponent);
  expansion.digits = whole.value().get_str();
  expansion.exponent = static_cast<int>(expansion.digits.size()) + std::min(value.exponent, 0);
  while (expansion.digits.back() == '0') expansion.digits.pop_back();
  return expansion;
}

std::string speedText(float value) {
  if (value == 0.0f) return " 0 ";
  Real exact(24);
  mpfr_set_flt(exact.get(), std::fabs(value), MPFR_RNDN);
  // Nearest at the 16th digit, an exact tie to even: MPFR's correctly
  // rounded digits.
  mpfr_exp_t exponent = 0;
  char* digits = mpfr_get_str(nullptr, &exponent, 10, 16, exact.get(), MPFR_RNDN);
  const std::string sixteen(digits);
  mpfr_free_str(digits);
  return reference::layoutSixteenDigits(std::signbit(value), sixteen, static_cast<int>(exponent));
}

}  // namespace torvelin::oracle
