#include "league/league_pages.h"

#include <gtest/gtest.h>

#include "report/report_row_layout.h"
#include "report/report_texts.h"
#include "speed/lap_speed.h"
#include "speed/text_to_number.h"
#include "support/png_reading.h"
#include "vga/page_png.h"
#include "vga/page_raster.h"
#include "vocabulary/display_colours.h"

namespace torvelin {
namespace {

LeaguePlayer player(const std::string& source, const std::string& name, int lapTime) {
  LeaguePlayer p{source, source, {}};
  for (std::size_t t = 0; t < trackCount; ++t) {
    TrackLap& lap = p.laps[t];
    lap.timed = true;
    lap.driver = name;
    lap.lapTime = std::to_string(lapTime + static_cast<int>(t) * 37);
    lap.speed = lapSpeed(trackTable()[t], lap.lapTime);
    lap.lapTimeValue = static_cast<float>(textToNumber(lap.lapTime));
    lap.mph = speedField(lap.speed);
  }
  return p;
}

// Four players: two of the game's default name, one whose name holds a
// control byte and an accent, one without a time at Bristol.
League sampleLeague() {
  std::vector<LeaguePlayer> players{player("ada", "Ada Invented", 30100), player("p1", "Player One", 30000),
                                    player("p2", "Player One", 30200), player("esc", "Esc\x1b Sampl\x82", 30150)};
  players[2].laps[1] = TrackLap{};
  players[2].laps[1].message = "File not found";
  players[2].laps[1].path = "tracks/bristol/records.txt";
  players[2].laps[1].address = "0201:0103";
  return rankLeague(std::move(players));
}

// Each page as a viewer sees it, pixel for pixel, against its golden image.
// When one differs, the image made now is written beside it, for a look.
TEST(LeaguePages, MatchTheGoldenPages) {
  const std::vector<ScreenModel> pages = leaguePages(sampleLeague());
  ASSERT_EQ(7u, pages.size());  // the standings, then three tracks a page
  for (std::size_t i = 0; i < pages.size(); ++i) {
    ScreenModel page = pages[i];
    page.setColour(colours::white);
    page.write(pausePrompt);
    const std::string golden = std::string(TORVELIN_GOLDEN_DIR) + "/league-page-" + std::to_string(i + 1) + ".png";
    EXPECT_TRUE(testing::matchesGoldenImage(golden, vga::encodePagePng(rasterisePage(page))))
        << "page " << i + 1 << " differs from " << golden << "; see the .actual.png beside it";
  }
}

// A league of more players than a page holds: the standings and each track
// go on over the next page with their titles said again, the tracks in the
// table's order, every page within the window and ending in the dash line
// with the cursor below it, where the prompt goes.
TEST(LeaguePages, CarryALongBlockOverToTheNextPage) {
  std::vector<LeaguePlayer> players;
  for (int i = 0; i < 30; ++i) players.push_back(player("p" + std::to_string(i), "Driver " + std::to_string(i), 30000 + i));
  const std::vector<ScreenModel> pages = leaguePages(rankLeague(std::move(players)));
  std::vector<std::string> titles;
  for (const ScreenModel& page : pages) {
    EXPECT_EQ(page.rowText(page.row() - 1), dashLine);
    EXPECT_LE(page.row(), windowRows);
    EXPECT_EQ(1, page.column());
    for (int row = 1; row <= screenRows; ++row) {
      if (page.cell(row, 1).colour == colours::yellow) titles.push_back(page.rowText(row));
    }
  }
  ASSERT_EQ(2u + 2u * trackCount, titles.size());
  EXPECT_EQ("League: Standings of 30 players", titles[0]);
  EXPECT_EQ("League: Standings of 30 players (continued)", titles[1]);
  EXPECT_EQ("Atlanta Motor Speedway", titles[2]);
  EXPECT_EQ("Atlanta Motor Speedway (continued)", titles[3]);
  EXPECT_EQ("Watkins Glen International (continued)", titles.back());
  EXPECT_EQ(2u + 2u * trackCount, pages.size());
}

}  // namespace
}  // namespace torvelin
