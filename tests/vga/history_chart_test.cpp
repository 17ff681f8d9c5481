#include "vga/history_chart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "screen/screen_model.h"
#include "support/png_reading.h"
#include "vga/page_png.h"

namespace torvelin {
namespace {

constexpr std::uint8_t lineColour = 11;

// A season of sixteen tracks: records that fall, one that rises, one that
// never changed and one track the log has no row of.
HistoryChart sampleChart() {
  HistoryChart chart;
  chart.title = "Best player lap speeds";
  chart.span = "2026-03-01 to 2026-06-30";
  chart.from = 0;
  chart.to = 120 * 86400;
  for (std::size_t t = 0; t < trackCount; ++t) {
    ChartPanel& panel = chart.panels[t];
    panel.name = "Track " + std::to_string(t + 1);
    const double base = 100.0 + 5.0 * static_cast<double>(t);
    for (int step = 0; step <= static_cast<int>(t % 5); ++step) {
      panel.steps.push_back({step * 20 * 86400 + static_cast<std::int64_t>(t) * 3600, base + step * 1.5});
    }
    panel.latestMph = std::to_string(static_cast<int>(panel.steps.back().mph)) + ".25";
  }
  chart.panels[5].steps = {{0, 150.0}, {60 * 86400, 140.0}};
  chart.panels[15].steps.clear();
  chart.panels[15].latestMph.clear();
  return chart;
}

// The chart as a viewer shows it, pixel for pixel. When it differs, the
// image made now is written beside the expected one, for a look.
TEST(HistoryChart, MatchesTheGoldenChart) {
  const std::string golden = std::string(TORVELIN_GOLDEN_DIR) + "/history-chart.png";
  EXPECT_TRUE(testing::matchesGoldenImage(golden, vga::encodePagePng(rasteriseChart(sampleChart()))))
      << "the chart differs from " << golden << "; see the .actual.png beside it";
}

// The line's pixels in the top-left panel: columns 1 to 20, rows 3 to 9.
struct LinePixels {
  int leftX = pageWidth, rightX = -1;
  int yAtLeft = -1, yAtRight = -1;
  int jumpX = -1;  // where the line runs straight up or down
};

LinePixels linePixelsOfFirstPanel(const PagePixels& page) {
  LinePixels found;
  for (int x = 0; x < 20 * glyphWidth; ++x) {
    int pixels = 0;
    int firstY = -1;
    for (int y = 2 * glyphHeight; y < 9 * glyphHeight; ++y) {
      if (page.at(x, y) != lineColour) continue;
      ++pixels;
      if (firstY < 0) firstY = y;
    }
    if (pixels == 0) continue;
    if (x < found.leftX) {
      found.leftX = x;
      found.yAtLeft = firstY;
    }
    found.rightX = x;
    found.yAtRight = firstY;
    if (pixels > 3) found.jumpX = x;
  }
  return found;
}

TEST(HistoryChart, TheLineStepsUpAtTheChangeOnTheTimeAxisOfTheWholeLog) {
  HistoryChart chart;
  chart.from = 1000;
  chart.to = 5000;
  chart.panels[0] = {"Atlanta", "110 mph", {{1000, 100.0}, {3000, 110.0}}};
  const LinePixels rising = linePixelsOfFirstPanel(rasteriseChart(chart));
  ASSERT_GE(rising.jumpX, 0) << "no step in the line";
  EXPECT_LT(rising.yAtRight, rising.yAtLeft) << "a faster record stands higher";
  // Half way along the log's time is half way across the plot.
  EXPECT_NEAR(rising.jumpX, (rising.leftX + rising.rightX) / 2, 2);

  // A record set late in the log starts late on the axis, and one that
  // never changed is a flat line.
  chart.panels[0].steps = {{4000, 100.0}};
  const LinePixels late = linePixelsOfFirstPanel(rasteriseChart(chart));
  EXPECT_EQ(late.yAtLeft, late.yAtRight);
  EXPECT_GT(late.leftX, rising.leftX + (rising.rightX - rising.leftX) * 2 / 3);
  EXPECT_EQ(rising.rightX, late.rightX);
}

TEST(HistoryChart, EveryTextIsACellOfTheScreen) {
  const HistoryChart chart = sampleChart();
  const PagePixels page = rasteriseChart(chart);
  ScreenModel texts;
  texts.moveCursor(1, 2);
  texts.setColour(15);
  texts.write(chart.title);
  texts.moveCursor(3, 2);
  texts.setColour(14);
  texts.write(chart.panels[0].name);
  texts.moveCursor(4, 2);
  texts.setColour(15);
  texts.write(chart.panels[0].latestMph + " mph");
  texts.moveCursor(25, 62);
  texts.setColour(8);
  texts.write("no rows");
  const PagePixels expected = rasterisePage(texts);
  // The title's row, and the first and last panels' text rows, cell for cell.
  for (const int row : {1, 3, 4, 25}) {
    for (int y = (row - 1) * glyphHeight; y < row * glyphHeight; ++y) {
      for (int x = (row == 25 ? 60 : 0) * glyphWidth; x < (row == 25 ? 80 : 20) * glyphWidth; ++x) {
        ASSERT_EQ(expected.at(x, y), page.at(x, y)) << "row " << row << " at " << x << "," << y;
      }
    }
  }
}

TEST(HistoryChart, OfASectionOfTheHistory) {
  HistoryBuilder builder;
  builder.headerDated("03-09-2026", "07:05:09");
  builder.add({"03-09-2026", "07:05:09", SectionKind::OpponentBest, 1, "Opponent", "180.0893"});
  builder.headerDated("03-11-2026", "24:00:00");
  builder.add({"03-11-2026", "24:00:00", SectionKind::OpponentBest, 1, "Opponent", "-.5"});
  const RecordHistory history = builder.finish(0);
  const HistoryChart chart = chartOfSection(history, SectionKind::OpponentBest);
  EXPECT_EQ("Best opponent lap speeds", chart.title);
  EXPECT_EQ("2026-03-09 to 2026-03-11", chart.span);
  // 24:00:00 is the next day's midnight.
  EXPECT_EQ(2 * 86400 + 16 * 3600 + 54 * 60 + 51, chart.to - chart.from);
  EXPECT_EQ("Atlanta", chart.panels[0].name);
  EXPECT_EQ("-.5", chart.panels[0].latestMph);
  ASSERT_EQ(2u, chart.panels[0].steps.size());
  EXPECT_EQ(chart.from, chart.panels[0].steps[0].when);
  EXPECT_EQ(chart.to, chart.panels[0].steps[1].when);
  EXPECT_DOUBLE_EQ(-0.5, chart.panels[0].steps[1].mph);
  EXPECT_EQ("North Carolina", chart.panels[8].name);
  EXPECT_TRUE(chart.panels[8].steps.empty());
  EXPECT_TRUE(chart.panels[8].latestMph.empty());
}

}  // namespace
}  // namespace torvelin
