#include "speed/lap_time_gap.h"

#include <limits>

#include <gtest/gtest.h>

namespace torvelin {
namespace {

TEST(LapTimeGap, IsTheExactDifferenceRoundedOnceToTheThousandth) {
  const struct Case {
    float fastest;
    float lapTime;
    const char* gap;
  } cases[] = {
      {31123, 31200, "+0.077"},
      {30000, 30000, "+0.000"},
      {29000, 31000, "+2.000"},
      // Halves of a thousandth round away from zero, once: not first to a
      // single's neighbour.
      {31123, 31123.5f, "+0.001"},
      {31123.5f, 31123, "-0.001"},
      {31123.25f, 31123.5f, "+0.000"},
      {0.5f, 1.4999999f, "+0.001"},
      // A difference no double holds: the singles' digits, not a rounding
      // of them.
      {1e-30f, 3e30f, "+2999999894026671207801419726.848"},
      {std::numeric_limits<float>::max(), 1, "-340282346638528859811704183484516925.439"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.gap, lapTimeGapSeconds(c.fastest, c.lapTime)) << c.fastest << " " << c.lapTime;
}

TEST(LapTimeGap, WritesASingleExactly) {
  EXPECT_EQ("31123", exactDecimal(31123));
  EXPECT_EQ("-31123.5", exactDecimal(-31123.5f));
  EXPECT_EQ("0", exactDecimal(-0.0f));
  EXPECT_EQ("340282346638528859811704183484516925440", exactDecimal(std::numeric_limits<float>::max()));
  const std::string smallest = exactDecimal(std::numeric_limits<float>::denorm_min());
  EXPECT_EQ("0." + std::string(44, '0') + "1401298464324817", smallest.substr(0, 62));
  EXPECT_EQ(151u, smallest.size());  // 2^-149 has 149 places after the point
}

}  // namespace
}  // namespace torvelin
