#include "vocabulary/track_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelin {
namespace {

struct ExpectedTrack {
  std::string_view name;
  int spacesAfter;
  std::string_view directory;
  double speedConstant;  // exact
};

// The speed constants as exact decimal values.
constexpr ExpectedTrack expected[] = {
    {"Atlanta Motor Speedway", 9, "tracks\\atlanta", 5604919.0521240234375},
    {"Bristol International Raceway", 2, "tracks\\bristol", 2020800.51898956298828125},
    {"Charlotte Motor Speedway", 7, "tracks\\chrltte", 5535493.183135986328125},
    {"Darlington Raceway", 13, "tracks\\darlingt", 5067158.4606170654296875},
    {"Dover International Speedway", 3, "tracks\\dover", 3698420.3338623046875},
    {"Martinsville Speedway", 10, "tracks\\mrtnsvil", 2037867.52223968505859375},
    {"Michigan International", 9, "tracks\\michigan", 7271787.929534912109375},
    {"New Hampshire International", 4, "tracks\\nwenglnd", 3873913.1927490234375},
    {"North Carolina Motor Speedway", 2, "tracks\\rocking", 3650274.0383148193359375},
    {"North Wilkesboro Speedway", 6, "tracks\\wilkes", 2334894.91939544677734375},
    {"Phoenix International", 10, "tracks\\phoenix", 3686940.0501251220703125},
    {"Pocono Raceway", 17, "tracks\\pocono", 9068407.0587158203125},
    {"Richmond International Raceway", 1, "tracks\\richmond", 2848599.31468963623046875},
    {"Sears Point Raceway", 12, "tracks\\searspt", 9075520.7061767578125},
    {"Talladega Superspeedway", 8, "tracks\\taladega", 9726818.561553955078125},
    {"Watkins Glen International", 5, "tracks\\watglen", 8741257.381439208984375},
};

TEST(TrackTable, HoldsTheSixteenTracksInOrderWithExactSpeedConstants) {
  const TrackTable& table = trackTable();
  ASSERT_EQ(std::size(expected), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const TrackEntry& entry = table[i];
    EXPECT_EQ(std::string(expected[i].name) + std::string(static_cast<std::size_t>(expected[i].spacesAfter), ' '),
              entry.displayName);
    EXPECT_EQ(31u, entry.displayName.size());
    EXPECT_EQ(expected[i].directory, entry.directory);
    // Both directions: lap length times an hour is the constant, and the
    // constant over an hour rounds back to the lap length.
    EXPECT_EQ(expected[i].speedConstant, entry.speedConstant);
    EXPECT_EQ(expected[i].speedConstant, static_cast<double>(entry.lapMiles) * 3600000.0);
    EXPECT_EQ(entry.lapMiles, static_cast<float>(expected[i].speedConstant / 3600000.0));
  }
}

TEST(TrackTable, DirectoriesAreTwoLevelsOfLowerCaseLetters) {
  for (const TrackEntry& entry : trackTable()) {
    SCOPED_TRACE(entry.directory);
    ASSERT_TRUE(entry.directory.starts_with("tracks\\"));
    std::string_view shortName = entry.directory.substr(7);
    EXPECT_GE(shortName.size(), 5u);
    EXPECT_LE(shortName.size(), 8u);
    for (char c : shortName) EXPECT_TRUE(c >= 'a' && c <= 'z');
  }
}

}  // namespace
}  // namespace torvelin
