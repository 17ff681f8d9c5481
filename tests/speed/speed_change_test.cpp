#include "speed/speed_change.h"

#include <gtest/gtest.h>

namespace torvelin {
namespace {

TEST(SpeedChange, IsTheExactDifferenceOfThePrintedSpeeds) {
  const struct Case {
    const char* from;
    const char* to;
    const char* change;
  } cases[] = {
      {"180.8038", "183.7678", "+2.964"},
      {"183.7678", "180.8038", "-2.964"},
      {"122.4728", "122.4728", "+0"},
      {".5", "1", "+0.5"},
      {"-1.5", "1.5", "+3"},
      {"1.5", "-.05", "-1.55"},
      {"-.05", "-1.5", "-1.45"},
      {"9999999", "1E+07", "+1"},
      {"1.234568E+07", "1.5E-07", "-12345679.99999985"},
      {"1E+20", "1.5E+20", "+50000000000000000000"},
      {"1.5E-07", "1.5E-07", "+0"},
      {"0", "100", "+100"},
      {".0000001", "9999999", "+9999998.9999999"},
      {"-9999999", "9999999", "+19999998"},
      {".05", ".5", "+0.45"},
      {"100", ".0000001", "-99.9999999"},
      {"1234567890123456", ".1", "-1234567890123455.9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.change, speedChange(c.from, c.to)) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace torvelin
