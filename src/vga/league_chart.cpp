/*
 * Draws one track's gaps to the fastest lap as a page of pixels. Texts go first into a
 * ScreenModel, cell by cell, while each placed player's row and share of the longest gap are set
 * aside. Bars are painted straight into the indices afterwards, since their lengths and height are
 * in pixels, not cells; they need the page that rasterisePage makes from the finished screen.
 */
#include "vga/league_chart.h"

#include <algorithm>
#include <charconv>

#include "data/record_history.h"
#include "league/league_output.h"
#include "screen/cp437.h"
#include "vocabulary/display_colours.h"

namespace torvelin {
namespace {

constexpr int firstPlayerRow = 4;
constexpr int nameColumn = 6, nameWidth = 26;
constexpr int gapColumn = 33, gapWidth = 9;
constexpr int barColumn = 43;  // to the right edge
constexpr int barHeight = 8;

void drawText(ScreenModel& screen, int row, int column, std::uint8_t colour, std::string_view utf8,
              std::size_t width = screenColumns) {
  screen.setColour(colour);
  screen.moveCursor(row, column);
  const std::vector<std::uint8_t> codes = cp437CodesOf(utf8);
  // Text too long for its width or for the row is cut without a mark, so it can't run into the
  // next column.
  for (std::size_t i = 0; i < codes.size() && i < width && column + static_cast<int>(i) <= screenColumns; ++i) {
    screen.drawGlyph(codes[i]);
  }
}

double secondsOf(const std::string& gap) {
  std::string_view text = gap;
  // from_chars takes no leading plus. Text that holds no number leaves the value at 0.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void drawBar(PagePixels& page, int row, double share, std::uint8_t colour) {
  const int left = (barColumn - 1) * glyphWidth;
  const int room = pageWidth - left;
  // A gap too small to see is a sliver still: it is not the fastest's.
  const int length = std::clamp(static_cast<int>(share * room + 0.5), share > 0 ? 2 : 0, room);
  // Rows and columns count from 1, pixels from 0: with 16-pixel glyphs, row 4 starts at 48 and its
  // bar at 52, centred in the cell.
  const int top = (row - 1) * glyphHeight + (glyphHeight - barHeight) / 2;
  for (int y = top; y < top + barHeight; ++y) {
    std::fill_n(page.indices.begin() + y * pageWidth + left, length, colour);
  }
}

}  // namespace

std::string leagueChartName(std::size_t track) {
  const std::string_view directory = trackTable()[track].directory;
  // Without a backslash, find gives npos, which wraps to 0 when 1 is added, so the whole name is
  // kept.
  return std::string(directory.substr(directory.find('\\') + 1)) + ".png";
}

PagePixels rasteriseLeagueChart(const League& league, std::size_t track) {
  const std::vector<Placing>& placings = league.tracks[track];
  ScreenModel screen;
  drawText(screen, 1, 1, colours::yellow, std::string(trackName(trackTable()[track])) + ": the gap to the fastest lap");
  std::string fastest = "no player has a time here";
  // Relies on placed players coming first: an unplaced front is taken as nobody having a time.
  if (!placings.empty() && placings.front().place) {
    const TrackLap& lap = league.players[placings.front().player].laps[track];
    fastest = "the fastest: " + shownPlayerName(league, placings.front().player) + ", " + lap.mph + " mph";
  }
  drawText(screen, 2, 1, colours::lightGrey, fastest);

  const int rows = windowRows - firstPlayerRow + 1;
  // The last row is given up only when needed: of 27 rows, 27 players fill all, while 28 show 26
  // and "and 2 more".
  const std::size_t shown =
      placings.size() <= static_cast<std::size_t>(rows) ? placings.size() : static_cast<std::size_t>(rows - 1);
  double longest = 0;
  for (const Placing& placing : placings) {
    // Players cut from the page count too, so the scale is the whole track's.
    if (placing.place) longest = std::max(longest, secondsOf(placing.gapSeconds));
  }
  std::vector<std::pair<int, double>> bars;
  for (std::size_t i = 0; i < shown; ++i) {
    const Placing& placing = placings[i];
    const int row = firstPlayerRow + static_cast<int>(i);
    const std::string place = placing.place ? std::to_string(*placing.place) : "-";
    // Right-aligned to end in column 4: "7" starts there, "12" in column 3.
    drawText(screen, row, 5 - static_cast<int>(std::min<std::size_t>(place.size(), 4)), colours::lightGrey, place, 4);
    drawText(screen, row, nameColumn, colours::lightGrey, shownPlayerName(league, placing.player), nameWidth);
    if (!placing.place) {
      drawText(screen, row, gapColumn, colours::lightRed, "no time");
      continue;
    }
    drawText(screen, row, gapColumn, colours::white, placing.gapSeconds + " s", gapWidth);
    // Where every gap is 0, this avoids dividing by zero and leaves no bar.
    bars.emplace_back(row, longest > 0 ? secondsOf(placing.gapSeconds) / longest : 0);
  }
  if (shown < placings.size()) {
    drawText(screen, windowRows, nameColumn, colours::lightGrey,
             "and " + std::to_string(placings.size() - shown) + " more");
  }
  PagePixels page = rasterisePage(screen);
  for (const auto& [row, share] : bars) drawBar(page, row, share, colours::lightCyan);
  return page;
}

}  // namespace torvelin
