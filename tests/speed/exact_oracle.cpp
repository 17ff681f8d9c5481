#include "speed/exact_oracle.h"

#include "speed/speed_text_reference.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace torvelin::oracle {

Natural::Natural(std::uint64_t value) {
  while (value != 0) {
    words_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

Natural Natural::powerOf(std::uint32_t base, int exponent) {
  Natural result(1);
  for (int i = 0; i < exponent; ++i) result *= base;
  return result;
}

void Natural::trim() {
  while (!words_.empty() && words_.back() == 0) words_.pop_back();
}

int Natural::bitLength() const {
  if (words_.empty()) return 0;
  return static_cast<int>(words_.size() - 1) * 32 + 32 - std::countl_zero(words_.back());
}

bool Natural::bit(int index) const {
  const auto word = static_cast<std::size_t>(index / 32);
  return word < words_.size() && ((words_[word] >> (index % 32)) & 1u) != 0;
}

bool Natural::anyBitBelow(int index) const {
  for (int i = 0; i < index; ++i) {
    if (i % 32 == 0 && i + 32 <= index) {
      const auto word = static_cast<std::size_t>(i / 32);
      if (word < words_.size() && words_[word] != 0) return true;
      i += 31;
    } else if (bit(i)) {
      return true;
    }
  }
  return false;
}

std::uint64_t Natural::low64() const {
  std::uint64_t value = 0;
  if (!words_.empty()) value = words_[0];
  if (words_.size() > 1) value |= std::uint64_t{words_[1]} << 32;
  return value;
}

Natural& Natural::operator*=(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& word : words_) {
    const std::uint64_t product = std::uint64_t{word} * factor + carry;
    word = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
  trim();
  return *this;
}

Natural& Natural::operator+=(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == words_.size()) words_.push_back(0);
    const std::uint64_t sum = std::uint64_t{words_[i]} + carry;
    words_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  return *this;
}

Natural operator*(const Natural& a, const Natural& b) {
  Natural result;
  result.words_.assign(a.words_.size() + b.words_.size(), 0);
  for (std::size_t i = 0; i < a.words_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.words_.size(); ++j) {
      const std::uint64_t sum =
          std::uint64_t{a.words_[i]} * b.words_[j] + result.words_[i + j] + carry;
      result.words_[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    result.words_[i + b.words_.size()] = static_cast<std::uint32_t>(carry);
  }
  result.trim();
  return result;
}

Natural Natural::shiftedLeft(int bits) const {
  if (isZero() || bits == 0) return *this;
  Natural result;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  result.words_.assign(whole + words_.size() + 1, 0);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::uint64_t shifted = std::uint64_t{words_[i]} << part;
    result.words_[i + whole] |= static_cast<std::uint32_t>(shifted);
    result.words_[i + whole + 1] |= static_cast<std::uint32_t>(shifted >> 32);
  }
  result.trim();
  return result;
}

Natural Natural::shiftedRight(int bits) const {
  Natural result;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  if (whole >= words_.size()) return result;
  result.words_.assign(words_.size() - whole, 0);
  for (std::size_t i = whole; i < words_.size(); ++i) {
    std::uint64_t pair = words_[i];
    if (i + 1 < words_.size()) pair |= std::uint64_t{words_[i + 1]} << 32;
    result.words_[i - whole] = static_cast<std::uint32_t>(pair >> part);
  }
  result.trim();
  return result;
}

Natural Natural::minus(const Natural& smaller) const {
  Natural result = *this;
  result.subtractInPlace(smaller);
  return result;
}

std::uint32_t Natural::divideSmall(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = words_.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | words_[i];
    words_[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(remainder);
}

void Natural::subtractInPlace(const Natural& smaller) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::uint64_t right = (i < smaller.words_.size() ? smaller.words_[i] : 0) + borrow;
    borrow = words_[i] < right ? 1 : 0;
    words_[i] = static_cast<std::uint32_t>((std::uint64_t{words_[i]} + (borrow << 32)) - right);
  }
  trim();
}

void Natural::halve() {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::uint32_t next = i + 1 < words_.size() ? words_[i + 1] : 0;
    words_[i] = (words_[i] >> 1) | (next << 31);
  }
  trim();
}

// Shift-and-subtract, one quotient bit at a time; a one-word divisor takes
// the short route.
void Natural::divide(const Natural& divisor, Natural& remainder) {
  if (divisor.words_.size() == 1) {
    remainder = Natural(divideSmall(divisor.words_[0]));
    return;
  }
  remainder = *this;
  const int top = bitLength() - divisor.bitLength();
  words_.clear();
  if (top < 0) return;
  words_.assign(static_cast<std::size_t>(top / 32 + 1), 0);
  Natural step = divisor.shiftedLeft(top);
  for (int i = top; i >= 0; --i) {
    if (compare(remainder, step) >= 0) {
      remainder.subtractInPlace(step);
      words_[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
    }
    step.halve();
  }
  trim();
}

int compare(const Natural& a, const Natural& b) {
  if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
  for (std::size_t i = a.words_.size(); i-- > 0;) {
    if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
  }
  return 0;
}

std::string Natural::decimal() const {
  if (isZero()) return "0";
  Natural rest = *this;
  std::vector<std::uint32_t> groups;
  while (!rest.isZero()) groups.push_back(rest.divideSmall(1000000000u));
  std::string text = std::to_string(groups.back());
  for (std::size_t i = groups.size() - 1; i-- > 0;) {
    const std::string group = std::to_string(groups[i]);
    text += std::string(9 - group.size(), '0') + group;
  }
  return text;
}

Dyadic roundQuotient(const Natural& numerator, const Natural& denominator, int bits,
                     int minimumExponent, Rounding* rounding) {
  // e with 2^e <= numerator / denominator < 2^(e+1).
  int e = numerator.bitLength() - denominator.bitLength();
  const Natural scaledNumerator = e < 0 ? numerator.shiftedLeft(-e) : numerator;
  const Natural scaledDenominator = e > 0 ? denominator.shiftedLeft(e) : denominator;
  if (compare(scaledNumerator, scaledDenominator) < 0) --e;

  const int lsb = std::max(e - bits + 1, minimumExponent);
  const Natural dividend = lsb < 0 ? numerator.shiftedLeft(-lsb) : numerator;
  const Natural divisor = lsb > 0 ? denominator.shiftedLeft(lsb) : denominator;

  Natural quotient = dividend;
  Natural remainder;
  quotient.divide(divisor, remainder);
  const int half = compare(remainder.shiftedLeft(1), divisor);
  if (half > 0 || (half == 0 && quotient.bit(0))) quotient += 1;
  if (rounding != nullptr) {
    rounding->inexact = !remainder.isZero();
    rounding->tie = half == 0;
  }
  return Dyadic{quotient, lsb};
}

Dyadic roundDyadic(const Dyadic& value, int bits, int minimumExponent, Rounding* rounding) {
  if (rounding != nullptr) *rounding = Rounding{};
  if (value.mantissa.isZero()) return value;
  const int leading = value.mantissa.bitLength() - 1 + value.exponent;
  const int lsb = std::max(leading - bits + 1, minimumExponent);
  const int drop = lsb - value.exponent;
  if (drop <= 0) return value;  // already on the grid
  Natural kept = value.mantissa.shiftedRight(drop);
  const bool halfBit = value.mantissa.bit(drop - 1);
  const bool below = value.mantissa.anyBitBelow(drop - 1);
  if (halfBit && (below || kept.bit(0))) kept += 1;
  if (rounding != nullptr) {
    rounding->inexact = halfBit || below;
    rounding->tie = halfBit && !below;
  }
  return Dyadic{kept, lsb};
}

namespace {

// base^n for base 5 or 10, kept once computed: the reference is asked for
// the same powers over and over.
const Natural& cachedPower(std::uint32_t base, int n) {
  static std::vector<Natural> fives{Natural(1)};
  static std::vector<Natural> tens{Natural(1)};
  std::vector<Natural>& powers = base == 5 ? fives : tens;
  while (static_cast<int>(powers.size()) <= n) {
    Natural next = powers.back();
    next *= base;
    powers.push_back(next);
  }
  return powers[static_cast<std::size_t>(n)];
}

int topExponent(const Dyadic& value) { return value.mantissa.bitLength() - 1 + value.exponent; }

}  // namespace

DoubleOutcome decimalToDouble(bool negative, const Natural& digits, int scale) {
  DoubleOutcome outcome;
  if (digits.isZero()) return outcome;
  const Natural numerator = scale >= 0 ? digits * cachedPower(10, scale) : digits;
  const Natural denominator = scale >= 0 ? Natural(1) : cachedPower(10, -scale);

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
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return Dyadic{Natural(fraction), -1074};
  return Dyadic{Natural(fraction | (std::uint64_t{1} << 52)), biased - 1075};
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
  if (value.exponent >= 0) {
    expansion.digits = value.mantissa.shiftedLeft(value.exponent).decimal();
    expansion.exponent = static_cast<int>(expansion.digits.size());
  } else {
    expansion.digits = (value.mantissa * cachedPower(5, -value.exponent)).decimal();
    expansion.exponent = static_cast<int>(expansion.digits.size()) + value.exponent;
  }
  while (expansion.digits.back() == '0') expansion.digits.pop_back();
  return expansion;
}

std::string speedText(float value) {
  if (value == 0.0f) return " 0 ";
  const DecimalExpansion expansion = decimalExpansion(exactValue(std::fabs(static_cast<double>(value))));
  // Nearest at the 16th digit; an exact tie there goes to even.
  std::string digits = expansion.digits;
  int p = expansion.exponent;
  if (digits.size() > 16) {
    const std::string rest = digits.substr(16);
    digits.resize(16);
    const bool moreThanHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !moreThanHalf;
    if (moreThanHalf || (tie && (digits.back() - '0') % 2 == 1)) {
      std::size_t i = 16;
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits = "1" + std::string(15, '0');
        ++p;
      } else {
        ++digits[i - 1];
      }
    }
  }
  digits.resize(16, '0');
  return reference::layoutSixteenDigits(std::signbit(value), digits, p);
}

}  // namespace torvelin::oracle
