#include "vga/history_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "log/log_reader.h"
#include "screen/screen_model.h"
#include "support/png_reading.h"
#include "support/written_log.h"
#include "vga/page_png.h"

namespace torvelin {
namespace {

constexpr std::uint8_t lineColour = 11;
constexpr std::uint8_t clockBackColour = 12;

// The log's rows as the reader hands them on: each report's start, each
// section's, all dated alike, and the rows that changed.
struct LogFeed {
  ChartedHistoryBuilder builder;

  LogFeed& report(std::string_view date, std::string_view time) {
    builder.reportBegins();
    for (const ReportSection& section : reportSections) builder.sectionBegins(section.kind, date, time);
    return *this;
  }
  LogFeed& row(int position, std::string_view mph, SectionKind section = SectionKind::PlayerBest) {
    builder.add({"", "", section, position, "Player One", mph});
    return *this;
  }
};

std::string mphText(double mph) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", mph);
  return text;
}

// A winter of sixteen tracks, with a new year and a report the reset clock
// dated 1980: records that rise, one that falls, one that moves by a
// hundredth, one that never changed and one track the log has no row of.
HistoryChart sampleChart() {
  constexpr const char* dates[] = {"12-20-2025", "12-27-2025", "01-03-2026", "01-10-2026",
                                   "01-17-2026", "01-01-1980", "01-24-2026", "01-31-2026"};
  LogFeed log;
  for (int report = 0; report < 8; ++report) {
    log.report(dates[report], "20:15:00");
    for (int position = 1; position <= 14; ++position) {
      if (position == 6 || position == 11) continue;
      if (report == 0 || (report + position) % 3 == 0) {
        log.row(position, mphText(90 + 7 * position + 0.6 * report + 0.05 * position * report));
      }
    }
    if (report == 0) log.row(6, "140.5").row(11, "120.5").row(15, "190.0625");
    if (report == 4) log.row(6, "131.25");
    if (report == 7) log.row(11, "120.51");
  }
  return chartOfSection(log.builder.history(), SectionKind::PlayerBest);
}

// The chart as a viewer shows it, pixel for pixel. When it differs, the
// image made now is written beside the expected one, for a look.
TEST(HistoryChart, MatchesTheGoldenChart) {
  const std::string golden = std::string(TORVELIN_GOLDEN_DIR) + "/history-chart.png";
  EXPECT_TRUE(testing::matchesGoldenImage(golden, vga::encodePagePng(rasteriseChart(sampleChart()))))
      << "the chart differs from " << golden << "; see the .actual.png beside it";
}

// A panel's place on the page: four across, four down below the header's
// two rows, each 20 cells wide and 7 high.
struct PanelArea {
  int left, top, right, bottom;  // pixels, inclusive
};

PanelArea areaOf(int panel) {
  const int left = panel % 4 * 20 * glyphWidth, top = (2 + panel / 4 * 7) * glyphHeight;
  return {left, top, left + 20 * glyphWidth - 1, top + 7 * glyphHeight - 1};
}

struct Pixels {
  int left = pageWidth, right = -1, top = pageHeight, bottom = -1;
  bool found() const { return right >= 0; }
};

// Where the pixels of a colour lie in a panel, and in which rows of it.
Pixels pixelsOf(const testing::IndexedPng& image, int panel, std::uint8_t colour) {
  const PanelArea area = areaOf(panel);
  Pixels run;
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      if (image.indices[static_cast<std::size_t>(y * image.width + x)] != colour) continue;
      run = {std::min(run.left, x), std::max(run.right, x), std::min(run.top, y), std::max(run.bottom, y)};
    }
  }
  return run;
}

// The line's horizontal run at row y that reaches the panel's right end.
int lastStepWidth(const testing::IndexedPng& image, int panel, int y) {
  const Pixels line = pixelsOf(image, panel, lineColour);
  int x = line.right;
  while (x > line.left && image.indices[static_cast<std::size_t>(y * image.width + x - 1)] == lineColour) --x;
  return line.right - x + 1;
}

// A machine whose clock was reset dates a report in 1980 between two of
// 2026, and two records move by very different amounts: the image, read
// back as a viewer reads it, keeps every line in its own panel, marks the
// report the clock went back at, and draws each change at its own size.
TEST(HistoryChart, AResetClockAndATinyChangeReadBackFromTheImage) {
  LogFeed log;
  log.report("07-07-2026", "20:47:35").row(1, "193.0614").row(2, "122.1396").row(4, "155.63").row(7, "178.2869");
  log.report("07-09-2026", "20:46:54").row(4, "156.13");
  log.report("01-01-1980", "00:05:41").row(1, "254.6314").row(7, "178.2923");
  log.report("07-10-2026", "21:22:06").row(2, "123.0095");
  const HistoryChart chart = chartOfSection(log.builder.history(), SectionKind::PlayerBest);
  EXPECT_EQ("4 reports, 2026-07-07 to 2026-07-10", chart.span);
  ASSERT_EQ(std::vector<std::string>{"clock went back to 1980-01-01 after 2026-07-09"}, chart.clockNote);
  const testing::IndexedPng image = testing::readIndexedPng(vga::encodePagePng(rasteriseChart(chart)));
  ASSERT_EQ(pageWidth, image.width);

  // The header's two rows, cell for cell: the span and the clock's note.
  ScreenModel header;
  header.moveCursor(1, 2);
  header.setColour(15);
  header.write(chart.title);
  header.moveCursor(1, 80 - static_cast<int>(chart.span.size()));
  header.setColour(7);
  header.write(chart.span);
  header.moveCursor(2, 2);
  header.setColour(8);
  header.write("In log order; tick: new year");
  header.moveCursor(2, 80 - static_cast<int>(chart.clockNote[0].size()));
  header.setColour(12);
  header.write(chart.clockNote[0]);
  const PagePixels expected = rasterisePage(header);
  for (int y = 0; y < 2 * glyphHeight; ++y) {
    for (int x = 0; x < pageWidth; ++x) {
      ASSERT_EQ(expected.at(x, y), image.indices[static_cast<std::size_t>(y * pageWidth + x)]) << x << "," << y;
    }
  }

  // No line leaves its panel: every pixel of the line colour lies in a
  // panel with rows, right of its axis.
  for (int panel = 0; panel < 16; ++panel) {
    const Pixels line = pixelsOf(image, panel, lineColour);
    const bool hasRows = panel == 0 || panel == 1 || panel == 3 || panel == 6;
    EXPECT_EQ(hasRows, line.found()) << "panel " << panel;
    if (!line.found()) continue;
    EXPECT_GT(line.left, areaOf(panel).left + glyphWidth) << "panel " << panel;
    EXPECT_LT(line.right, areaOf(panel).right - glyphWidth) << "panel " << panel;
  }

  // The log's order across: the 1980 report is the third, marked where it
  // stands, and Atlanta's change in it is drawn there.
  const Pixels atlanta = pixelsOf(image, 0, lineColour);
  const Pixels mark = pixelsOf(image, 0, clockBackColour);
  ASSERT_TRUE(mark.found());
  EXPECT_EQ(mark.left, mark.right);
  EXPECT_NEAR(mark.left, atlanta.left + (atlanta.right - atlanta.left) / 2, 1);
  EXPECT_EQ(lineColour, image.indices[static_cast<std::size_t>((atlanta.top + atlanta.bottom) / 2 * pageWidth +
                                                               mark.left)])
      << "Atlanta does not step up at the marked report";

  // +61.57 mph fills its plot; +0.5 mph fills half as much; +0.0054 mph
  // does not show as a step at all, and the change's mark tells it.
  const int fullHeight = atlanta.bottom - atlanta.top;
  EXPECT_GE(fullHeight, 40);
  const Pixels darlington = pixelsOf(image, 3, lineColour);
  EXPECT_NEAR(darlington.bottom - darlington.top, fullHeight / 2, 2);
  const Pixels michigan = pixelsOf(image, 6, lineColour);
  EXPECT_LE(michigan.bottom - michigan.top, 1);
  EXPECT_NEAR((michigan.top + michigan.bottom) / 2 - areaOf(6).top, (atlanta.top + atlanta.bottom) / 2 - areaOf(0).top,
              1)
      << "a tiny change is drawn about the middle";

  // Bristol's change came with the last report: its step still has a width
  // of its own, the last report's share of the axis.
  const Pixels bristol = pixelsOf(image, 1, lineColour);
  const int width = lastStepWidth(image, 1, bristol.top);
  EXPECT_GE(width, (bristol.right - bristol.left) / 4 - 1);
  EXPECT_LE(width, (bristol.right - bristol.left) / 4 + 2);
}

// Each panel names its lowest and highest speed, on the rows just above and
// below its line, as the report printed them; a record that never moved
// names only its latest speed.
TEST(HistoryChart, EachPanelNamesItsLatestLowestAndHighestSpeed) {
  LogFeed log;
  log.report("07-07-2026", "20:47:35").row(1, "193.0614").row(2, "-1.234567E+07").row(3, "99.9");
  log.report("07-09-2026", "20:46:54").row(1, "254.6314").row(3, "100");
  log.report("07-10-2026", "20:46:54").row(1, "200.5");
  const PagePixels page = rasteriseChart(chartOfSection(log.builder.history(), SectionKind::PlayerBest));
  ScreenModel texts;
  const auto write = [&texts](int row, int column, int colour, std::string_view text) {
    texts.moveCursor(row, column);
    texts.setColour(colour);
    texts.write(text);
  };
  write(3, 2, 14, "Atlanta");
  write(4, 2, 15, "200.5 mph");
  write(5, 2, 7, "254.6314");
  write(9, 2, 7, "193.0614");
  write(3, 22, 14, "Bristol");
  write(4, 22, 15, "-1.234567E+07 mph");
  write(3, 42, 14, "Charlotte");
  write(4, 42, 15, "100 mph");
  // A change of 0.1 mph: the two speeds a row apart, about the line.
  write(6, 42, 7, "100");
  write(8, 42, 7, "99.9");
  write(24, 62, 14, "Watkins Glen");
  write(25, 62, 8, "no rows");
  const PagePixels expected = rasterisePage(texts);
  // The first three panels' rows of text, and the last panel's.
  const struct {
    int row, fromColumn, toColumn;
  } compared[] = {{3, 1, 60}, {4, 1, 60}, {5, 1, 60}, {6, 1, 60}, {8, 1, 60}, {9, 1, 60}, {24, 61, 80}, {25, 61, 80}};
  for (const auto& [row, fromColumn, toColumn] : compared) {
    for (int y = (row - 1) * glyphHeight; y < row * glyphHeight; ++y) {
      for (int x = (fromColumn - 1) * glyphWidth; x < toColumn * glyphWidth; ++x) {
        const std::uint8_t plotted = page.at(x, y);
        if (expected.at(x, y) == 0 && (plotted == lineColour || plotted == 8 || plotted == 15)) {
          continue;  // the plot's own pixels
        }
        ASSERT_EQ(expected.at(x, y), plotted) << "row " << row << " at " << x << "," << y;
      }
    }
  }
}

TEST(HistoryChart, TheTimelineOfTheReports) {
  const struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> reports;
    const char* span;
    std::vector<std::string> clockNote;
    std::vector<AxisMark> marks;
  } cases[] = {
      {"no report", {}, "no report in the log", {}, {}},
      {"one report", {{"03-09-2026", "07:05:09"}}, "1 report, 2026-03-09", {}, {}},
      {"two on one day, the second at midnight's end",
       {{"03-09-2026", "24:00:00"}, {"03-10-2026", "00:00:00"}},
       "2 reports, 2026-03-09 to 2026-03-10",
       {},
       {}},
      {"a new year",
       {{"12-31-2025", "23:59:59"}, {"01-01-2026", "00:00:00"}, {"01-02-2026", "00:00:00"}},
       "3 reports, 2025-12-31 to 2026-01-02",
       {},
       {{1, AxisMarkKind::newYear}}},
      {"the same second is not earlier",
       {{"07-07-2026", "20:00:00"}, {"07-07-2026", "20:00:00"}},
       "2 reports, 2026-07-07",
       {},
       {}},
      {"a second earlier",
       {{"07-07-2026", "20:00:00"}, {"07-07-2026", "19:59:59"}},
       "2 reports, 2026-07-07",
       {"clock went back to 2026-07-07 after 2026-07-07"},
       {{1, AxisMarkKind::clockBack}}},
      {"back twice, and once far ahead",
       {{"07-07-2026", "20:00:00"},
        {"01-01-1980", "00:05:00"},
        {"07-08-2026", "20:00:00"},
        {"01-01-2099", "00:00:00"},
        {"07-09-2026", "20:00:00"}},
       "5 reports, 2026-07-07 to 2026-07-09",
       {"clock went back 2 times: 1980-01-01 to 2099-01-01", "clock went back 2 times, to 1980-01-01"},
       {{1, AxisMarkKind::clockBack},
        {2, AxisMarkKind::newYear},
        {3, AxisMarkKind::newYear},
        {4, AxisMarkKind::clockBack}}},
      {"an undated report, the others compared across it",
       {{"07-07-2026", "20:00:00"}, {"", ""}, {"07-06-2026", "20:00:00"}},
       "3 reports, 2026-07-07 to 2026-07-06, 1 undated",
       {"clock went back to 2026-07-06 after 2026-07-07"},
       {{2, AxisMarkKind::clockBack}}},
      {"all undated", {{"", ""}, {"", ""}}, "2 reports, undated", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogFeed log;
    for (const auto& [date, time] : c.reports) log.report(date, time);
    const HistoryChart chart = chartOfSection(log.builder.history(), SectionKind::OpponentBest);
    EXPECT_EQ("Best opponent lap speeds", chart.title);
    EXPECT_EQ(c.span, chart.span);
    EXPECT_EQ(c.clockNote, chart.clockNote);
    EXPECT_EQ(c.reports.size(), chart.timeline.reports);
    ASSERT_EQ(c.marks.size(), chart.timeline.marks.size());
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_EQ(c.marks[i].report, chart.timeline.marks[i].report);
      EXPECT_EQ(c.marks[i].kind, chart.timeline.marks[i].kind);
    }
  }
}

TEST(HistoryChart, OfASectionOfTheHistory) {
  LogFeed log;
  log.report("03-09-2026", "07:05:09").row(1, "180.0893", SectionKind::OpponentBest).row(1, "170.5");
  log.report("03-11-2026", "24:00:00").row(1, "-.5", SectionKind::OpponentBest);
  const HistoryChart chart = chartOfSection(log.builder.history(), SectionKind::OpponentBest);
  EXPECT_EQ("Atlanta", chart.panels[0].name);
  EXPECT_EQ("-.5", chart.panels[0].latestMph);
  EXPECT_EQ("-.5", chart.panels[0].lowestMph);
  EXPECT_EQ("180.0893", chart.panels[0].highestMph);
  ASSERT_EQ(2u, chart.panels[0].steps.size());
  EXPECT_EQ(0u, chart.panels[0].steps[0].report);
  EXPECT_EQ(1u, chart.panels[0].steps[1].report);
  EXPECT_DOUBLE_EQ(-0.5, chart.panels[0].steps[1].mph);
  EXPECT_EQ("North Carolina", chart.panels[8].name);
  EXPECT_TRUE(chart.panels[8].steps.empty());
  EXPECT_TRUE(chart.panels[8].latestMph.empty());
}

// The header's rows and a row of a panel's texts, as the display would
// draw the texts alone: any text drawn over another differs from them.
void expectRowsShow(const testing::IndexedPng& image, const ScreenModel& texts, std::initializer_list<int> rows) {
  const PagePixels expected = rasterisePage(texts);
  for (const int row : rows) {
    for (int y = (row - 1) * glyphHeight; y < row * glyphHeight; ++y) {
      for (int x = 0; x < pageWidth; ++x) {
        ASSERT_EQ(expected.at(x, y), image.indices[static_cast<std::size_t>(y * pageWidth + x)])
            << "row " << row << " at " << x << "," << y;
      }
    }
  }
}

void writeAt(ScreenModel& texts, int row, int column, int colour, std::string_view text) {
  texts.moveCursor(row, column);
  texts.setColour(colour);
  texts.write(text);
}

// However long the texts, each keeps to its place: the header's two on a
// row stand a blank cell apart, the right one in the longest of its forms
// that fits, or else cut, with » in its last cell; a panel's speed ends a
// column before the next panel.
TEST(HistoryChart, NoTextOverlapsAnotherWhateverItsLength) {
  const std::string legend = "In log order; tick: new year";
  const std::string longSpeed(40, '9');
  const struct Case {
    const char* what;
    std::string span;
    std::vector<std::string> clockNote;
    std::string shownSpan, shownNote;
  } cases[] = {
      {"the longest form that fits", "1 report, 2026-03-09", {std::string(49, 'a'), "short"}, "1 report, 2026-03-09",
       std::string(49, 'a')},
      {"one cell too long for the first form", "2 reports", {std::string(50, 'a'), std::string(49, 'b')}, "2 reports",
       std::string(49, 'b')},
      {"no form fits", "3 reports", {std::string(60, 'a'), std::string(55, 'b')}, "3 reports",
       std::string(48, 'b') + '\xAF'},
      {"a span longer than the row", std::string(100, 's'), {}, std::string(54, 's') + '\xAF', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HistoryChart chart;
    chart.title = "Best player lap speeds";
    chart.span = c.span;
    chart.clockNote = c.clockNote;
    chart.reports = 1;
    chart.timeline.reports = 1;
    chart.panels[0] = {"Atlanta", longSpeed, longSpeed, longSpeed, 1e40, 1e40, {{0, 1e40}}};
    chart.panels[1] = {"Bristol", "120.5", "120.5", "120.5", 120.5, 120.5, {{0, 120.5}}};
    const testing::IndexedPng image = testing::readIndexedPng(vga::encodePagePng(rasteriseChart(chart)));

    ScreenModel texts;
    ASSERT_LT(2 + chart.title.size(), 80 - c.shownSpan.size()) << "no blank cell between the title and the span";
    writeAt(texts, 1, 2, 15, chart.title);
    writeAt(texts, 1, 80 - static_cast<int>(c.shownSpan.size()), 7, c.shownSpan);
    ASSERT_LT(2 + legend.size(), 80 - c.shownNote.size()) << "no blank cell between the legend and the note";
    writeAt(texts, 2, 2, 8, legend);
    writeAt(texts, 2, 80 - static_cast<int>(c.shownNote.size()), 12, c.shownNote);
    writeAt(texts, 4, 2, 15, std::string(18, '9') + '\xAF');
    writeAt(texts, 4, 22, 15, "120.5 mph");
    writeAt(texts, 4, 42, 8, "no rows");
    writeAt(texts, 4, 62, 8, "no rows");
    expectRowsShow(image, texts, {1, 2, 4});
  }
}

// A season of reports a day apart, all in 2026, but for those in `back`,
// which the clock dated 149 days earlier: alike whatever `back` holds, but
// for where the clock went back. Records that rise, one that moves by a
// hundredth (its speeds written in the middle of its plot), one that never
// moves, one that falls and one that changes at every report.
ChartedHistory seasonGoingBackAt(int reports, const std::vector<int>& back) {
  constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  LogFeed log;
  for (int report = 0; report < reports; ++report) {
    int day = std::ranges::find(back, report) != back.end() ? report + 1 : report + 150;
    int month = 0;
    while (day >= monthDays[month]) day -= monthDays[month++];
    char date[32];
    std::snprintf(date, sizeof date, "%02d-%02d-2026", month + 1, day + 1);
    log.report(date, "20:00:00");
    if (report % 5 == 0) log.row(1, mphText(150 + 0.5 * report));
    if (report == 0) log.row(2, "120.5").row(3, "170.25").row(4, "160.5");
    if (report == reports - 1) log.row(2, "120.51");
    if (report == 3) log.row(4, "140.25");
    log.row(5, report % 2 == 0 ? "130.5" : "131.5");
  }
  return log.builder.history();
}

// A reset clock's marks lie beneath the line and the texts: drawn or not,
// every other pixel of every panel is the same, and none lies on the cells of
// a panel's speeds. Three marks are dotted lines up each plot; a hundred, as
// a clock with a dead battery leaves, are red on the axis alone.
TEST(HistoryChart, AResetClocksMarksLieBeneathTheLineAndTheTexts) {
  const struct Case {
    const char* what;
    int reports;
    std::vector<int> back;
    std::size_t noteForm;  // of chart.clockNote, the one that fits
    bool lines;
  } cases[] = {
      {"three times", 24, {2, 5, 9}, 0, true},
      {"a hundred times", 201, {}, 1, false},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    if (c.back.empty()) {
      for (int report = 1; report < c.reports; report += 2) c.back.push_back(report);
    }
    const HistoryChart steady = chartOfSection(seasonGoingBackAt(c.reports, {}), SectionKind::PlayerBest);
    const HistoryChart reset = chartOfSection(seasonGoingBackAt(c.reports, c.back), SectionKind::PlayerBest);
    ASSERT_TRUE(steady.timeline.marks.empty());
    ASSERT_EQ(c.back.size(), reset.timeline.clockBacks);
    const testing::IndexedPng withMarks = testing::readIndexedPng(vga::encodePagePng(rasteriseChart(reset)));
    const testing::IndexedPng without = testing::readIndexedPng(vga::encodePagePng(rasteriseChart(steady)));
    const auto at = [](const testing::IndexedPng& image, int x, int y) {
      return image.indices[static_cast<std::size_t>(y * image.width + x)];
    };

    // The header: its texts whole, a blank cell apart.
    ScreenModel header;
    const std::string legend = "In log order; tick: new year";
    const std::string& note = reset.clockNote.at(c.noteForm);
    ASSERT_LT(2 + legend.size(), 80 - note.size());
    writeAt(header, 1, 2, 15, reset.title);
    writeAt(header, 1, 80 - static_cast<int>(reset.span.size()), 7, reset.span);
    writeAt(header, 2, 2, 8, legend);
    writeAt(header, 2, 80 - static_cast<int>(note.size()), 12, note);
    expectRowsShow(withMarks, header, {1, 2});

    for (int panel = 0; panel < 16; ++panel) {
      SCOPED_TRACE("panel " + std::to_string(panel));
      const PanelArea area = areaOf(panel);
      // The cells of the speeds written in the plot, and the plot's axis.
      std::vector<std::pair<int, int>> speedCells;
      int axisY = -1;
      for (int y = area.top; y <= area.bottom; ++y) {
        int axisRun = 0;
        for (int x = area.left; x <= area.right; ++x) {
          if (at(without, x, y) == 7) speedCells.emplace_back(x / glyphWidth, y / glyphHeight);
          axisRun += at(without, x, y) == 8 ? 1 : 0;
        }
        if (axisRun > 100) axisY = y;
      }
      std::set<int> redColumns;
      bool redOnASpeed = false, redOffTheAxis = false;
      for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
          if (at(withMarks, x, y) != clockBackColour) {
            ASSERT_EQ(at(without, x, y), at(withMarks, x, y)) << "the marks hid a pixel at " << x << "," << y;
            continue;
          }
          redColumns.insert(x);
          const std::pair cell{x / glyphWidth, y / glyphHeight};
          redOnASpeed = redOnASpeed || std::ranges::find(speedCells, cell) != speedCells.end();
          redOffTheAxis = redOffTheAxis || y < axisY - 3 || y > axisY;
        }
      }
      EXPECT_FALSE(redOnASpeed) << "a mark is drawn on a speed's cells";
      const bool hasRows = panel < 5;
      if (!hasRows) {
        EXPECT_TRUE(redColumns.empty());
        continue;
      }
      // Dover's line, which changes at every report, stands over its
      // marks.
      if (c.lines) {
        EXPECT_TRUE(redOffTheAxis) << "no line up the plot";
        if (panel != 4) {
          EXPECT_EQ(3u, redColumns.size());
        }
      } else {
        EXPECT_FALSE(redOffTheAxis) << "a mark leaves the axis";
        if (panel != 4) {
          EXPECT_GT(redColumns.size(), 100u);
        }
      }
      if (panel == 1) {
        // Bristol's speeds stand in the middle of its plot, where the
        // marks pass.
        ASSERT_FALSE(speedCells.empty());
        EXPECT_LE(*redColumns.begin() / glyphWidth, std::max_element(speedCells.begin(), speedCells.end())->first);
      }
    }
  }
}

// Read from the log, each report is one step of the axis, however many
// dated headers it has, and each section's chart is dated by its own rows:
// the opponents' header's dates, which the track records share, where they
// differ from the player header's.
TEST(HistoryChart, ReadFromTheLogEachReportIsOneStepAndEachSectionDatedByItsOwnRows) {
  testing::WrittenLog log;
  log.run({2026, 7, 7, 19, 6, 22, 0}, {}, {{1, "31123"}});
  log.run({2026, 7, 9, 19, 6, 22, 0}, {}, {{1, "31000"}});
  log.run({2026, 7, 10, 19, 6, 22, 0});
  std::string bytes = log.bytes();
  for (const auto& [from, to] : {std::pair{"Best Opponent Lap Speeds as of 07-10-2026 19:06:22",
                                           "Best Opponent Lap Speeds as of 07-12-2026 08:00:00"},
                                 std::pair{"Best Opponent Lap Speeds as of 07-09-2026 19:06:22",
                                           "Best Opponent Lap Speeds as of 01-01-1980 00:00:10"}}) {
    bytes.replace(bytes.find(from), std::string_view(from).size(), to);
  }
  ChartedHistoryBuilder builder;
  LogReader reader(builder.sink(), RowsGiven::changed);
  reader.bytes(bytes);
  reader.end();
  EXPECT_EQ(3u, builder.history().reports);
  const HistoryChart player = chartOfSection(builder.history(), SectionKind::PlayerBest);
  EXPECT_EQ("3 reports, 2026-07-07 to 2026-07-10", player.span);
  EXPECT_TRUE(player.clockNote.empty());
  for (const SectionKind section : {SectionKind::OpponentBest, SectionKind::TrackRecords}) {
    const HistoryChart chart = chartOfSection(builder.history(), section);
    EXPECT_EQ("3 reports, 2026-07-07 to 2026-07-12", chart.span);
    EXPECT_EQ(std::vector<std::string>{"clock went back to 1980-01-01 after 2026-07-07"}, chart.clockNote);
    ASSERT_EQ(2u, chart.timeline.marks.size());
    EXPECT_EQ(1u, chart.timeline.marks[0].report);
    EXPECT_EQ(AxisMarkKind::clockBack, chart.timeline.marks[0].kind);
    EXPECT_EQ(2u, chart.timeline.marks[1].report);
    EXPECT_EQ(AxisMarkKind::newYear, chart.timeline.marks[1].kind);
  }
}

// The year a report of a long season is dated in, where the clock went back
// there: none where it did not.
using ResetYear = std::optional<int> (*)(int report);

// A long season for the sink: a report a day in every section, the track
// records' undated now and then, and records that move up and down at every
// report or now and then, by much or by a hundredth; the clock goes back
// where `reset` says. `extra` adds a report at the end, and `lastChanges`
// leaves the last report's changes out where false.
void feedLongSeason(const LoggedRowSink& sink, int reports, ResetYear reset, bool extra = false,
                    bool lastChanges = true) {
  for (int report = 0; report < reports + (extra ? 1 : 0); ++report) {
    char date[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%d", report / 28 % 12 + 1, report % 28 + 1,
                  reset(report).value_or(2026 + report / 336));
    sink.reportBegins(date, "20:00:00");
    for (const ReportSection& section : reportSections) {
      sink.sectionBegins(section.kind, section.kind == SectionKind::TrackRecords && report % 11 == 0 ? "" : date,
                         "20:00:00");
      if (report + 1 == reports && !lastChanges) continue;
      for (int position = 1; position <= 16; ++position) {
        if (position == 9 || (position > 10 && (report * position) % 13 != 0)) continue;
        const unsigned wobble = (static_cast<unsigned>(report) * 2654435761u + static_cast<unsigned>(position) * 40503u) >> 20;
        const std::string mph = mphText(100 + position * 3 + (position == 2 ? 0.01 * (report % 2) : wobble % 977 / 31.0));
        sink.row({date, "20:00:00", section.kind, position, "Player One", mph});
      }
    }
  }
}

// A dead battery: the clock back at every seventh report, and at every other
// one for a while.
std::optional<int> deadBattery(int report) {
  if (report % 7 == 3 || (report > 500 && report < 520 && report % 2 == 0)) return 2001;
  return std::nullopt;
}

// A log long enough for a second reading draws, from what that reading
// keeps, every chart pixel for pixel as all of its changes do, and keeps
// far fewer of them; where the log changed between the readings, no chart.
TEST(HistoryChart, ALongLogReadTwiceDrawsTheSameChartsFromFewerChanges) {
  constexpr int reports = 20000;
  const struct Season {
    const char* what;
    ResetYear reset;
    std::uint64_t fewestClockBacks;  // in any section
  } seasons[] = {
      {"a dead battery", deadBattery, 2500},
      // Two resets a report apart, in one pixel column: ticks on the axis,
      // as all the changes draw them, not a line up the plot.
      {"two resets side by side",
       [](int report) {
         if (report == 10000) return std::optional(2001);
         return report == 10001 ? std::optional(2000) : std::nullopt;
       },
       2},
  };
  for (const Season& season : seasons) {
    SCOPED_TRACE(season.what);
    ChartedHistoryBuilder whole(std::size_t{1} << 24);
    feedLongSeason(whole.sink(), reports, season.reset);
    ASSERT_FALSE(whole.secondReading());
    ChartedHistoryBuilder twice(1000);
    feedLongSeason(twice.sink(), reports, season.reset);
    const std::optional<LoggedRowSink> again = twice.secondReading();
    ASSERT_TRUE(again);
    feedLongSeason(*again, reports, season.reset);
    for (const ReportSection& section : reportSections) {
      SCOPED_TRACE(section.key);
      const HistoryChart all = chartOfSection(whole.history(), section.kind);
      const HistoryChart kept = chartOfSection(twice.history(), section.kind);
      ASSERT_GE(all.timeline.clockBacks, season.fewestClockBacks);
      EXPECT_EQ(all.span, kept.span);
      EXPECT_EQ(all.clockNote, kept.clockNote);
      EXPECT_LE(kept.timeline.marks.size(), all.timeline.marks.size());
      EXPECT_TRUE(rasteriseChart(all).indices == rasteriseChart(kept).indices);
      std::size_t allSteps = 0, keptSteps = 0;
      for (std::size_t t = 0; t < trackCount; ++t) {
        allSteps += all.panels[t].steps.size();
        keptSteps += kept.panels[t].steps.size();
        EXPECT_EQ(all.panels[t].latestMph, kept.panels[t].latestMph);
      }
      EXPECT_LT(keptSteps * 3, allSteps);
    }
  }

  const struct Change {
    const char* what;
    bool extraReport, lastChanges;
  } changes[] = {{"a report more", true, true}, {"changes fewer", false, false}};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ChartedHistoryBuilder builder(1000);
    feedLongSeason(builder.sink(), reports, deadBattery);
    const std::optional<LoggedRowSink> second = builder.secondReading();
    ASSERT_TRUE(second);
    EXPECT_THROW(
        {
          feedLongSeason(*second, reports, deadBattery, change.extraReport, change.lastChanges);
          static_cast<void>(builder.history());
        },
        LogChangedWhileRead);
  }
}

}  // namespace
}  // namespace torvelin
