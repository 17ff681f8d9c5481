#include "vga/league_chart.h"

#include <gtest/gtest.h>

#include "report/report_row_layout.h"
#include "speed/lap_speed.h"
#include "speed/text_to_number.h"
#include "support/page_cells.h"
#include "support/png_reading.h"
#include "vga/page_png.h"
#include "vocabulary/display_colours.h"

namespace torvelin {
namespace {

LeaguePlayer player(const std::string& name, int lapTime) {
  LeaguePlayer p{name, name, {}};
  for (std::size_t t = 0; t < trackCount; ++t) {
    TrackLap& lap = p.laps[t];
    lap.timed = true;
    lap.driver = name;
    lap.lapTime = std::to_string(lapTime);
    lap.speed = lapSpeed(trackTable()[t], lap.lapTime);
    lap.lapTimeValue = static_cast<float>(textToNumber(lap.lapTime));
    lap.mph = speedField(lap.speed);
  }
  return p;
}

std::string rowText(const ScreenCells& cells, int row) {
  std::string text;
  for (int column = 1; column <= screenColumns; ++column) {
    const auto code = cells[static_cast<std::size_t>((row - 1) * screenColumns + column - 1)].code;
    text += code == 0 ? ' ' : static_cast<char>(code);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Atlanta's chart of four players, one without a time, as a viewer sees
// it, pixel for pixel.
TEST(LeagueChart, MatchesTheGoldenChart) {
  std::vector<LeaguePlayer> players{player("Ada Invented", 30000), player("Bo Sample", 30500),
                                    player("Cy Example", 31000), player("Di Made Up", 30000)};
  players[3].laps[0] = TrackLap{};
  const League league = rankLeague(std::move(players));
  const std::string golden = std::string(TORVELIN_GOLDEN_DIR) + "/league-chart.png";
  EXPECT_TRUE(testing::matchesGoldenImage(golden, vga::encodePagePng(rasteriseLeagueChart(league, 0))))
      << "the chart differs from " << golden << "; see the .actual.png beside it";
  EXPECT_EQ("atlanta.png", leagueChartName(0));
  EXPECT_EQ("wilkes.png", leagueChartName(9));
}

// A league of more players than the page has rows: the last row says how
// many more there are. All share the fastest lap, so that no bar hides a
// cell of text.
TEST(LeagueChart, SaysHowManyMorePlayersThanFit) {
  std::vector<LeaguePlayer> players;
  for (int i = 0; i < 40; ++i) players.push_back(player("Driver " + std::to_string(i + 10), 30000));
  const PagePixels chart = rasteriseLeagueChart(rankLeague(std::move(players)), 3);
  const ScreenCells cells = testing::cellsOfPage(testing::readIndexedPng(vga::encodePagePng(chart)));
  EXPECT_EQ("     and 15 more", rowText(cells, windowRows));
  EXPECT_EQ("   1 Driver 34                  +0.000 s", rowText(cells, windowRows - 1));
}

}  // namespace
}  // namespace torvelin
