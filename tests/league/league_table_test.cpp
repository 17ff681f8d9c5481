/*
 * Checks how rankLeague turns players' laps into placings per track and into overall standings,
 * and how commonName picks a player's name. The helpers build laps from lap time texts, deriving
 * speed and number from the text, so that the ranking gets consistent values.
 */
#include "league/league_table.h"

#include <gtest/gtest.h>

#include "report/report_row_layout.h"
#include "speed/lap_speed.h"
#include "speed/text_to_number.h"

namespace torvelin {
namespace {

TrackLap timed(std::size_t track, const std::string& driver, const std::string& lapTime) {
  TrackLap lap;
  lap.timed = true;
  lap.driver = driver;
  lap.lapTime = lapTime;
  lap.speed = lapSpeed(trackTable()[track], lapTime);
  lap.lapTimeValue = static_cast<float>(textToNumber(lapTime));
  lap.mph = speedField(lap.speed);
  return lap;
}

// One lap time serves for every track, so the players finish in the same order on each and the
// standings can be worked out by hand.
LeaguePlayer player(const std::string& name, const std::string& lapTime) {
  LeaguePlayer p{name, name, {}};
  for (std::size_t t = 0; t < trackCount; ++t) p.laps[t] = timed(t, name, lapTime);
  return p;
}

TEST(League, AMostCommonNameNamesThePlayerAndTheFirstMetOfTwoAsCommon) {
  PlayerLaps laps;
  laps[3].driver = "Ada Invented";
  laps[5].driver = "Bo Invented";
  laps[6].driver = "Bo Invented";
  laps[9].driver = "Ada Invented";
  // Two laps each: Ada is met first, at index 3, and wins the tie. The twelve laps left unnamed do
  // not outvote her.
  EXPECT_EQ("Ada Invented", commonName(laps));
  laps[10].driver = "Bo Invented";
  EXPECT_EQ("Bo Invented", commonName(laps));
  EXPECT_EQ("", commonName(PlayerLaps{}));
}

TEST(League, EqualSpeedsShareAPlaceWhateverTheLapTimesText) {
  const League league = rankLeague({player("Ada", "31123"), player("Bo", "3.1123E4"), player("Cy", "31200")});
  const std::vector<Placing>& atlanta = league.tracks[0];
  ASSERT_EQ(3u, atlanta.size());
  EXPECT_EQ(1, atlanta[0].place);
  EXPECT_EQ(1, atlanta[1].place);
  EXPECT_EQ("+0", atlanta[1].gapMph);
  EXPECT_EQ("+0.000", atlanta[1].gapSeconds);
  // Two share first place, so the next is third, not second. The gap is 31200 - 31123 = 77
  // thousandths of a second.
  EXPECT_EQ(3, atlanta[2].place);
  EXPECT_EQ("+0.077", atlanta[2].gapSeconds);
  // Ada and Bo share every track, so every place of the standings.
  EXPECT_EQ(1, league.standings[0].place);
  EXPECT_EQ(1, league.standings[1].place);
  // A shared first place counts as a win for both.
  EXPECT_EQ(16, league.standings[1].wins);
  EXPECT_EQ(3, league.standings[2].place);
}

TEST(League, ATrackNobodyHasATimeOnCountsAsOnePlaceForEveryone) {
  std::vector<LeaguePlayer> players{player("Ada", "31000"), player("Bo", "30000")};
  for (LeaguePlayer& p : players) p.laps[7] = TrackLap{};
  players[0].laps[2] = TrackLap{};  // one behind Bo, the last there
  const League league = rankLeague(std::move(players));
  EXPECT_EQ(2u, league.tracks[7].size());
  EXPECT_FALSE(league.tracks[7][0].place);
  EXPECT_EQ(1u, league.standings[0].player);
  EXPECT_EQ(15, league.standings[0].wins);
  EXPECT_EQ(16, league.standings[0].placeSum);
  EXPECT_EQ(0, league.standings[1].wins);
  // Fourteen second places, one for the track nobody timed, and two for the track where only Bo
  // has a time: 28 + 1 + 2 = 31.
  EXPECT_EQ(14 * 2 + 1 + 2, league.standings[1].placeSum);
  EXPECT_EQ(14, league.standings[1].timedTracks);
}

}  // namespace
}  // namespace torvelin
