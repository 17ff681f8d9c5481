#include "speed/lap_speed.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "support/failure_of.h"
#include "vocabulary/run_failure.h"
#include "speed/speed_text.h"

namespace torvelin {
namespace {

const TrackEntry& atlanta() { return trackTable()[0]; }

struct SpeedCase {
  std::size_t trackIndex;
  std::string lapTimeText;
  float expected;  // compared bit for bit
};

TEST(LapSpeed, WorkedExamples) {
  const SpeedCase cases[] = {
      {0, "31123", 0x1.682db8p+7f},    {0, "3.1123E4", 0x1.682db8p+7f},
      {0, "31123.5", 0x1.682c3cp+7f},  {0, "-31123", -0x1.682db8p+7f},
      {0, "1", 0x1.5618dcp+22f},       {1, "15000", 0x1.0d70a8p+7f},
      {5, "20123", 0x1.95150ep+6f},    {14, "48312", 0x1.92aab2p+7f},
      {0, "31 123", 0x1.682db8p+7f},   {0, "&H7993", 0x1.682db8p+7f},
  };
  for (const SpeedCase& c : cases) {
    const float got = lapSpeed(trackTable()[c.trackIndex], c.lapTimeText);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.expected), std::bit_cast<std::uint32_t>(got))
        << "track " << c.trackIndex + 1 << ", lap time \"" << c.lapTimeText << "\" gave " << got;
  }
}

TEST(LapSpeed, ExtremeLapTimesStillGiveASpeed) {
  // 1E-31 leaves a speed just below the single range's end.
  EXPECT_EQ(" 5.604919E+37 ", speedText(lapSpeed(atlanta(), "1E-31")));
  // A lap time that rounds to the largest single, not beyond it.
  EXPECT_GT(lapSpeed(atlanta(), "3.40282356E38"), 0.0f);
  const float slow = lapSpeed(atlanta(), "1E38");
  EXPECT_GT(slow, 0.0f);
  EXPECT_LT(slow, 0x1p-100f);
}

TEST(LapSpeed, FailsOnZeroAndOutOfRangeLapTimes) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"", message::divisionByZero},       {"0", message::divisionByZero},
      {"-0", message::divisionByZero},     {"abc", message::divisionByZero},
      {"- -5", message::divisionByZero},   {"-1E-400", message::divisionByZero},
      {"1E-46", message::divisionByZero},  {"-7E-46", message::divisionByZero},
      {"1E-32", message::overflow},        {"1E-45", message::overflow},
      {"1E39", message::overflow},         {"-1E39", message::overflow},
      // Just above 2^128 - 2^103, where rounding to single reaches 2^128.
      {"3.4028235677973368E38", message::overflow},
      {"1E400", message::overflow},        {"31123.5%", message::typeMismatch},
  };
  for (const auto& example : cases) {
    // Named, not bound: a lambda can take a structured binding only from C++20
    // compilers newer than the browser build's.
    const auto text = example.first;
    const auto expected = example.second;
    float got = 0;
    EXPECT_EQ(expected, testing::failureOf([&] { got = lapSpeed(atlanta(), text); }))
        << "lap time \"" << text << "\" (a result: " << got << ")";
  }
}

TEST(LapSpeed, RoundsTheLapTimeToSingleRightBelowTheOverflowPoint) {
  // Just below 2^128 - 2^103 the lap time rounds down to the largest single.
  EXPECT_NO_THROW(lapSpeed(atlanta(), "3.4028235677973364E38"));
  // The text lands within half a double step of 2^128 - 2^103, so it reads
  // as that midpoint exactly, which then rounds to even: 2^128.
  EXPECT_THROW(lapSpeed(atlanta(), "3.40282356779733661E38"), RunFailure);
}

}  // namespace
}  // namespace torvelin
