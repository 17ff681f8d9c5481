#pragma once
// A natural number of up to 960 bits, for the decimal scales whose powers of
// five leave the 128-bit arithmetic: enough for 10^18 * 5^308, and for 5^341
// shifted up by a 67-bit quotient's width (decimal_rounding.cpp builds the
// largest of them at compile time, so a shortage of limbs would not
// compile). Only what that rounding needs is here.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "speed/binary_rounding.h"

namespace torvelin::decimal {

class BigNatural {
 public:
  static constexpr std::size_t limbCount = 15;  // of 64 bits, least significant first

  constexpr explicit BigNatural(std::uint64_t value) {
    limbs_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }

  // factor >= 1; the product may grow by one limb.
  constexpr void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const binary::uint128 product = binary::uint128{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) limbs_[size_++] = carry;
  }

  // bits >= 0; needs room for the present limbs, bits / 64 more and one
  // more, into which the top limb's high bits move.
  constexpr void shiftLeft(int bits) {
    const auto words = static_cast<std::size_t>(bits / 64);
    const int rest = bits % 64;
    if (size_ == 0) return;
    std::size_t newSize = size_ + words + 1;
    limbs_[newSize - 1] = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t limb = limbs_[i];
      if (rest != 0) {
        limbs_[i + words + 1] |= limb >> (64 - rest);
        limbs_[i + words] = limb << rest;
      } else {
        limbs_[i + words] = limb;
      }
    }
    for (std::size_t i = 0; i < words; ++i) limbs_[i] = 0;
    size_ = newSize;
    trim();
  }

  constexpr void shiftRightOne() {
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t next = i + 1 < size_ ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> 1) | (next << 63);
    }
    trim();
  }

  constexpr bool lessThan(const BigNatural& other) const {
    if (size_ != other.size_) return size_ < other.size_;
    for (std::size_t i = size_; i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i];
    }
    return false;
  }

  // other <= *this.
  constexpr void subtract(const BigNatural& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t right = i < other.size_ ? other.limbs_[i] : 0;
      const std::uint64_t difference = limbs_[i] - right - borrow;
      borrow = (limbs_[i] < right || (limbs_[i] == right && borrow != 0)) ? 1 : 0;
      limbs_[i] = difference;
    }
    trim();
  }

  constexpr bool isZero() const { return size_ == 0; }

  constexpr int bitLength() const {
    if (size_ == 0) return 0;
    return static_cast<int>(size_ - 1) * 64 + 64 - std::countl_zero(limbs_[size_ - 1]);
  }

  // The 128 bits from `shift` up; `inexact` tells whether any bit below is set.
  constexpr binary::uint128 bitsFrom(int shift, bool& inexact) const {
    const auto word = static_cast<std::size_t>(shift / 64);
    const int rest = shift % 64;
    binary::uint128 result = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::uint64_t limb = limbAt(word + i);
      if (i == 0) {
        result = rest != 0 ? binary::uint128{limb >> rest} : binary::uint128{limb};
      } else {
        const int at = static_cast<int>(i) * 64 - rest;
        if (at < 128) result |= binary::uint128{limb} << at;
      }
    }
    inexact = false;
    for (std::size_t i = 0; i < word && !inexact; ++i) inexact = limbs_[i] != 0;
    if (rest != 0 && (limbAt(word) & ((std::uint64_t{1} << rest) - 1)) != 0) inexact = true;
    return result;
  }

 private:
  constexpr std::uint64_t limbAt(std::size_t i) const { return i < size_ ? limbs_[i] : 0; }
  constexpr void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint64_t, limbCount> limbs_{};
  std::size_t size_ = 0;
};

}  // namespace torvelin::decimal
