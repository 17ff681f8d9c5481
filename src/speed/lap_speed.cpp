#include "speed/lap_speed.h"

#include <bit>
#include <cstdint>

#include "vocabulary/run_failure.h"
#include "speed/binary_rounding.h"
#include "speed/text_to_number.h"

namespace torvelin {

float lapSpeed(const TrackEntry& track, std::string_view lapTimeText) {
  const float lapTime =
      binary::toFloat(binary::fromDouble(textToNumber(lapTimeText)), FailurePlace::lapTimeTooLargeForSingle);
  if ((std::bit_cast<std::uint32_t>(lapTime) & 0x7fffffffu) == 0) {
    throw RunFailure(message::divisionByZero, FailurePlace::lapTimeZero);
  }

  const binary::Extended dividend = binary::fromDouble(track.speedConstant);
  const binary::Extended divisor = binary::fromFloat(lapTime);
  const bool negative = dividend.negative != divisor.negative;
  if (dividend.significand == 0) return negative ? -0.0f : 0.0f;

  // The divisor has at most 24 significant bits, so a dividend of 128 bits
  // leaves a quotient of well over 65 bits and the remainder decides the rest.
  const int trailingZeros = std::countr_zero(divisor.significand);
  const std::uint64_t oddDivisor = divisor.significand >> trailingZeros;
  const binary::uint128 wide = binary::uint128{dividend.significand} << 64;
  const binary::uint128 quotient = wide / oddDivisor;
  const bool inexact = wide % oddDivisor != 0;
  const int exponent = dividend.exponent - 64 - (divisor.exponent + trailingZeros);
  return binary::toFloat(binary::toExtended(negative, quotient, exponent, inexact),
                        FailurePlace::lapSpeedTooLargeForSingle);
}

}  // namespace torvelin
