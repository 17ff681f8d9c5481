#include "report/clock_text.h"

#include <gtest/gtest.h>

#include "support/recording_output.h"

namespace torvelin {
namespace {

TEST(ClockText, DateIsMonthDayYear) {
  testing::SequenceClock clock;
  clock.last = {2026, 3, 9, 7, 5, 9, 49};
  EXPECT_EQ("03-09-2026", currentDateText(clock));
  clock.last = {1999, 12, 31, 23, 59, 59, 99};
  EXPECT_EQ("12-31-1999", currentDateText(clock));  // the date never takes the rounding
}

TEST(ClockText, TimeRoundsToTheNearestSecondWithoutWrapping) {
  struct Case {
    int hour, minute, second, hundredths;
    const char* text;
  } cases[] = {
      {7, 5, 9, 49, "07:05:09"},  {7, 5, 9, 50, "07:05:10"},  {7, 5, 59, 50, "07:06:00"},
      {7, 59, 59, 50, "08:00:00"}, {23, 59, 59, 49, "23:59:59"}, {23, 59, 59, 50, "24:00:00"},
      {0, 0, 0, 0, "00:00:00"},
  };
  testing::SequenceClock clock;
  for (const Case& c : cases) {
    clock.last = {2026, 3, 9, c.hour, c.minute, c.second, c.hundredths};
    EXPECT_EQ(c.text, currentTimeText(clock));
  }
}

}  // namespace
}  // namespace torvelin
