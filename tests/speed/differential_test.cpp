// The conversion, the lap speed and the printed form against the exact
// reference in exact_oracle.h, over generated lap-time texts whose exact
// decimal value the generator knows by construction.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "vocabulary/run_failure.h"
#include "vocabulary/track_table.h"
#include "speed/exact_oracle.h"
#include "speed/lap_speed.h"
#include "speed/speed_text.h"
#include "speed/text_to_number.h"

namespace torvelin {
namespace {

using oracle::Natural;
__extension__ typedef unsigned __int128 uint128;

constexpr std::size_t decimalWindow = 255;
constexpr std::size_t significantDigitLimit = 18;

// A decimal text and the exact value it stands for.
struct GeneratedText {
  std::string text;
  bool negative = false;
  std::string significant;  // the digits that count, no leading zero
  int scale = 0;            // value = significant * 10^scale
  bool longerThan18 = false;
};

struct Tally {
  long inputs = 0;
  long mismatches = 0;
  long exactTies = 0;
  long midpointLandings = 0;
  long subnormals = 0;
  long conversionOverflows = 0;
  long speedOverflows = 0;
  long divisionsByZero = 0;
  long longTexts = 0;
  std::ostringstream firstMismatches;

  void mismatch(const std::string& what) {
    if (++mismatches <= 10) firstMismatches << what << '\n';
  }
};

class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
  // The same draw, as a size or a count on a system of any word size.
  std::size_t sizeBelow(std::size_t bound) { return static_cast<std::size_t>(below(bound)); }
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
  std::mt19937_64& engine() { return random_; }

  std::string randomDigits(std::size_t count, bool nonZeroFirst) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
      digits += static_cast<char>('0' + (i == 0 && nonZeroFirst ? 1 + below(9) : below(10)));
    }
    return digits;
  }

  // Builds the text for digits with a point after `pointAt` of them and an
  // optional exponent, decorated with blanks, exponent spellings and marks.
  GeneratedText build(bool negative, const std::string& digits, std::size_t pointAt,
                      bool withExponent, int exponent) {
    GeneratedText result;
    result.negative = negative;
    std::string body;
    if (negative) {
      body += '-';
    } else if (chance(10)) {
      body += '+';
    }
    body += digits.substr(0, pointAt);
    if (pointAt < digits.size() || chance(20)) body += '.';
    body += digits.substr(pointAt);
    if (withExponent) {
      body += "EeDd"[below(4)];
      if (exponent < 0) {
        body += '-';
      } else if (chance(30)) {
        body += '+';
      }
      if (chance(10)) body += '0';
      body += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    if (chance(5)) body += "!#"[below(2)];
    if (chance(5)) body += " ms";

    // Blanks may stand anywhere in the decimal form; keep the text inside
    // the examined window so the expected value stays that of all digits.
    std::string text;
    if (chance(10)) text += std::string(sizeBelow(4), " \t\n"[below(3)]);
    const std::size_t start = text.size();
    const bool blanks = chance(15);
    for (const char c : body) {
      text += c;
      if (blanks && chance(20) && text.size() - start < decimalWindow - 40) text += " \t\r\n"[below(4)];
    }
    result.text = text;

    const std::size_t firstSignificant = digits.find_first_not_of('0');
    int scale = static_cast<int>(pointAt) - static_cast<int>(digits.size()) + (withExponent ? exponent : 0);
    if (firstSignificant != std::string::npos) {
      std::string significant = digits.substr(firstSignificant);
      if (significant.size() > significantDigitLimit) {
        scale += static_cast<int>(significant.size() - significantDigitLimit);
        significant.resize(significantDigitLimit);
        result.longerThan18 = true;
      }
      result.significant = significant;
    }
    result.scale = scale;
    return result;
  }

  // A text close to 0.digits * 10^exponent, cut to `count` digits and
  // possibly moved up by one in its last digit, so that both sides of the
  // target come up.
  GeneratedText near(bool negative, const oracle::DecimalExpansion& target, std::size_t count) {
    std::string digits = target.digits.substr(0, count);
    int exponent = target.exponent;
    if (digits.size() < count && chance(50)) digits += std::string(count - digits.size(), '0');
    if (chance(50)) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++exponent;
      } else {
        ++digits[i - 1];
      }
    }
    // Written as d.ddd E(p-1), or as 0.ddd E p.
    if (chance(50)) return build(negative, digits, 1, true, exponent - 1);
    return build(negative, "0" + digits, 1, true, exponent);
  }

 private:
  std::mt19937_64 random_;
};

std::string describe(const GeneratedText& input) {
  std::string shown;
  for (const char c : input.text) {
    if (c == '\t') shown += "\\t";
    else if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else shown += c;
  }
  return "\"" + shown + "\"";
}

std::string hex(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", value);
  return buffer;
}

// Checks the conversion, the lap speed at one track and the speed's printed
// form for one generated text.
void check(const GeneratedText& input, const TrackEntry& track, Tally& tally) {
  ++tally.inputs;
  if (input.longerThan18) ++tally.longTexts;
  const Natural digits = input.significant.empty() ? Natural() : [&] {
    Natural n;
    for (const char c : input.significant) {
      n *= 10;
      n += static_cast<std::uint32_t>(c - '0');
    }
    return n;
  }();
  const oracle::DoubleOutcome expected = oracle::decimalToDouble(input.negative, digits, input.scale);
  if (expected.exactTieAt64Bits) ++tally.exactTies;
  if (expected.landedOnMidpointAt64) ++tally.midpointLandings;
  if (expected.subnormal) ++tally.subnormals;
  if (expected.overflow) ++tally.conversionOverflows;

  try {
    const double got = textToNumber(input.text);
    if (expected.overflow) {
      tally.mismatch(describe(input) + ": got " + hex(got) + ", expected Overflow");
    } else if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(expected.value)) {
      tally.mismatch(describe(input) + ": got " + hex(got) + ", expected " + hex(expected.value));
    }
  } catch (const RunFailure& failure) {
    if (!expected.overflow || failure.message() != message::overflow) {
      tally.mismatch(describe(input) + ": failed with " + std::string(failure.message()));
    }
  }

  const oracle::SpeedOutcome expectedSpeed = oracle::lapSpeed(track.speedConstant, expected);
  if (expectedSpeed.failure == "Division by zero") ++tally.divisionsByZero;
  if (expectedSpeed.failure == "Overflow" && !expected.overflow) ++tally.speedOverflows;
  try {
    const float speed = lapSpeed(track, input.text);
    if (!expectedSpeed.failure.empty()) {
      tally.mismatch(describe(input) + " at " + std::string(track.displayName) + ": speed " +
                     hex(speed) + ", expected " + expectedSpeed.failure);
    } else if (std::bit_cast<std::uint32_t>(speed) != std::bit_cast<std::uint32_t>(expectedSpeed.speed)) {
      tally.mismatch(describe(input) + " at " + std::string(track.displayName) + ": speed " +
                     hex(speed) + ", expected " + hex(expectedSpeed.speed));
    } else if (speedText(speed) != oracle::speedText(speed)) {
      tally.mismatch("speed " + hex(speed) + " printed \"" + speedText(speed) + "\", expected \"" +
                     oracle::speedText(speed) + "\"");
    }
  } catch (const RunFailure& failure) {
    if (failure.message() != expectedSpeed.failure) {
      tally.mismatch(describe(input) + " at " + std::string(track.displayName) + ": failed with " +
                     std::string(failure.message()) + ", expected \"" + expectedSpeed.failure + "\"");
    }
  }
}

const TrackEntry& trackFor(long i) { return trackTable()[static_cast<std::size_t>(i) % trackCount]; }

void expectNoMismatch(const Tally& tally) {
  EXPECT_EQ(0, tally.mismatches) << "of " << tally.inputs << " inputs; the first:\n"
                                 << tally.firstMismatches.str();
}

TEST(SpeedDifferential, RealisticLapTimes) {
  TextGenerator generator(1);
  Tally tally;
  for (long i = 0; i < 400000; ++i) {
    const std::size_t whole = 1 + generator.sizeBelow(6);
    const std::size_t decimals = generator.sizeBelow(10);  // 0 is a whole number of thousandths
    const std::string digits = generator.randomDigits(whole + decimals, true);
    check(generator.build(generator.chance(2), digits, whole, false, 0), trackFor(i), tally);
  }
  expectNoMismatch(tally);
  // About one text in 2,048 rounds to a 53-bit midpoint at 64 bits.
  EXPECT_GT(tally.midpointLandings, 50);
}

TEST(SpeedDifferential, RandomDecimalTexts) {
  TextGenerator generator(2);
  Tally tally;
  for (long i = 0; i < 300000; ++i) {
    const std::size_t count = 1 + generator.sizeBelow(25);
    const std::string digits = std::string(generator.sizeBelow(4), '0') + generator.randomDigits(count, true);
    const std::size_t pointAt = generator.sizeBelow(digits.size() + 1);
    const bool withExponent = generator.chance(60);
    const int exponent = static_cast<int>(generator.below(700)) - 360;
    check(generator.build(generator.chance(30), digits, pointAt, withExponent, exponent), trackFor(i),
          tally);
  }
  expectNoMismatch(tally);
  EXPECT_GT(tally.longTexts, 50000);
  EXPECT_GT(tally.conversionOverflows, 1000);
  EXPECT_GT(tally.subnormals, 100);
}

TEST(SpeedDifferential, Exact64BitTies) {
  // N * 10^k with N * 5^k odd and 65 bits long lies exactly halfway between
  // two 64-bit significands.
  TextGenerator generator(3);
  Tally tally;
  const uint128 bound = uint128{1} << 64;
  for (long i = 0; i < 100000; ++i) {
    const int k = 2 + static_cast<int>(generator.below(26));
    uint128 five = 1;
    for (int j = 0; j < k; ++j) five *= 5;
    const auto low = static_cast<std::uint64_t>((bound + five - 1) / five);
    std::uint64_t high = static_cast<std::uint64_t>((2 * bound - 1) / five);
    if (high > 999999999999999999u) high = 999999999999999999u;
    std::uint64_t n = low + generator.below(high - low + 1);
    if (n % 2 == 0) n = n + 1 <= high ? n + 1 : n - 1;
    const std::string digits = std::to_string(n);
    const std::size_t pointAt = generator.sizeBelow(digits.size() + 1);
    const int exponent = k + static_cast<int>(digits.size() - pointAt);
    check(generator.build(generator.chance(30), digits, pointAt, true, exponent), trackFor(i), tally);
  }
  expectNoMismatch(tally);
  EXPECT_GT(tally.exactTies, 90000);
}

// Whether rounding digits / 10^decimals to 64 bits gives a 53-bit midpoint
// without being one: a cheap filter that only picks inputs; the oracle still
// decides the expected values.
bool landsOnMidpoint(std::uint64_t digits, int decimals) {
  std::uint64_t power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  const int powerBits = 64 - std::countl_zero(power);
  const int shift = 66 + powerBits - (64 - std::countl_zero(digits));
  const uint128 dividend = uint128{digits} << shift;
  const uint128 quotient = dividend / power;
  const bool inexact = dividend % power != 0;
  const int quotientBits = 128 - std::countl_zero(static_cast<std::uint64_t>(quotient >> 64));
  const int drop = quotientBits - 64;
  const uint128 rest = quotient & ((uint128{1} << drop) - 1);
  const uint128 half = uint128{1} << (drop - 1);
  auto kept = static_cast<std::uint64_t>(quotient >> drop);
  if (rest > half || (rest == half && (inexact || (kept & 1) != 0))) ++kept;
  return (kept & 0x7ff) == 0x400 && (inexact || rest != 0);
}

TEST(SpeedDifferential, TextsLandingOnA53BitMidpoint) {
  TextGenerator generator(4);
  Tally tally;
  long found = 0;
  while (found < 5000) {
    const std::size_t count = 5 + generator.sizeBelow(14);
    std::uint64_t low = 1;
    for (std::size_t j = 1; j < count; ++j) low *= 10;
    const std::uint64_t value = low + generator.below(9 * low);  // count digits
    const int decimals = 1 + static_cast<int>(generator.below(count));
    if (!landsOnMidpoint(value, decimals)) continue;
    const std::string digits = std::to_string(value);
    check(generator.build(generator.chance(20), digits, count - static_cast<std::size_t>(decimals), false, 0),
          trackFor(found), tally);
    ++found;
  }
  expectNoMismatch(tally);
  EXPECT_GT(tally.midpointLandings, 4900);
}

// Binary values where a rounding step changes its outcome.
std::vector<oracle::Dyadic> boundaryTargets(TextGenerator& generator) {
  std::vector<oracle::Dyadic> targets;
  const auto dyadic = [](std::uint64_t mantissa, int exponent) {
    return oracle::Dyadic{Natural(mantissa), exponent};
  };
  const auto power = [](int exponent) { return oracle::Dyadic{Natural(1), exponent}; };
  // Subnormal doubles and the halfway points between them, at the bottom
  // and where they meet the normal range.
  for (std::uint64_t n = 0; n < 64; ++n) targets.push_back(dyadic(2 * n + 1, -1075));
  for (std::uint64_t n = 1; n < 64; ++n) targets.push_back(dyadic(n, -1074));
  const std::uint64_t minimumNormal = std::uint64_t{1} << 52;
  for (std::uint64_t n = minimumNormal - 32; n < minimumNormal + 32; ++n) {
    targets.push_back(dyadic(2 * n + 1, -1075));
    targets.push_back(dyadic(n, -1074));
  }
  // The overflow point of the double, the point from which rounding to 64
  // bits already reaches it, and the largest double.
  const Natural top = Natural(1).shiftedLeft(1024);
  targets.push_back({top.minus(Natural(1).shiftedLeft(970)), 0});
  targets.push_back({top.minus(Natural(1).shiftedLeft(970)).minus(Natural(1).shiftedLeft(959)), 0});
  targets.push_back({top.minus(Natural(1).shiftedLeft(971)), 0});
  // The single's ends for the lap time: the overflow point, the largest
  // single, the point at which a lap time becomes zero, the smallest single.
  targets.push_back(dyadic((std::uint64_t{1} << 25) - 1, 103));
  targets.push_back(dyadic((std::uint64_t{1} << 24) - 1, 104));
  targets.push_back(power(-150));
  targets.push_back(dyadic(3, -151));
  targets.push_back(power(-149));
  targets.push_back(dyadic(0x1fffffff, -155));  // between single subnormals
  // Where the speed reaches the single's overflow point, for each track.
  for (const TrackEntry& track : trackTable()) {
    const oracle::Dyadic constant = oracle::exactValue(track.speedConstant);
    const Natural limit = Natural((std::uint64_t{1} << 25) - 1);
    targets.push_back(oracle::roundQuotient(constant.mantissa.shiftedLeft(200), limit.shiftedLeft(103), 90,
                                            INT32_MIN / 2));
    targets.back().exponent += constant.exponent - 200;
  }
  // 53-bit and 64-bit midpoints at random exponents.
  for (int i = 0; i < 200; ++i) {
    const int exponent = static_cast<int>(generator.below(2000)) - 1000;
    targets.push_back(dyadic((generator.engine()() >> 10) | 1, exponent));
    targets.push_back({Natural(generator.engine()() | (std::uint64_t{1} << 63)).shiftedLeft(1), exponent - 1});
    targets.back().mantissa += 1;
  }
  return targets;
}

TEST(SpeedDifferential, TextsAroundRangeAndRoundingBoundaries) {
  TextGenerator generator(5);
  const std::vector<oracle::Dyadic> targets = boundaryTargets(generator);
  std::vector<oracle::DecimalExpansion> expansions;
  for (const oracle::Dyadic& target : targets) expansions.push_back(oracle::decimalExpansion(target));
  Tally tally;
  for (long i = 0; i < 200000; ++i) {
    const oracle::DecimalExpansion& target = expansions[static_cast<std::size_t>(i) % expansions.size()];
    if (target.digits.empty()) continue;
    const std::size_t count = 12 + generator.sizeBelow(14);
    check(generator.near(generator.chance(30), target, count), trackFor(i / static_cast<long>(expansions.size())),
          tally);
  }
  expectNoMismatch(tally);
  EXPECT_GT(tally.subnormals, 10000);
  EXPECT_GT(tally.conversionOverflows, 500);
  EXPECT_GT(tally.speedOverflows, 5000);
  EXPECT_GT(tally.divisionsByZero, 5000);
  EXPECT_GT(tally.longTexts, 50000);
}

TEST(SpeedDifferential, PrintedFormOfRandomSingles) {
  TextGenerator generator(6);
  long checked = 0;
  long mismatches = 0;
  std::ostringstream first;
  while (checked < 200000) {
    const auto bits = static_cast<std::uint32_t>(generator.engine()());
    if ((bits & 0x7f800000u) == 0x7f800000u) continue;  // not finite
    const float value = std::bit_cast<float>(bits);
    ++checked;
    const std::string got = speedText(value);
    const std::string expected = oracle::speedText(value);
    if (got != expected && ++mismatches <= 10) {
      first << hex(value) << ": \"" << got << "\", expected \"" << expected << "\"\n";
    }
  }
  EXPECT_EQ(0, mismatches) << first.str();
}

}  // namespace
}  // namespace torvelin
