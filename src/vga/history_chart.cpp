#include "vga/history_chart.h"

#include <algorithm>
#include <charconv>

#include "data/record_history.h"
#include "vga/vga_font.h"
#include "vocabulary/display_colours.h"

namespace torvelin {
namespace {

// Four panels across and four down below the header's two lines, each 20
// cells wide and 7 high: the name, the latest speed, the highest speed, a
// plot of three lines and the lowest speed.
constexpr int panelsAcross = 4;
constexpr int panelColumns = 20;
constexpr int panelRows = 7;
constexpr int firstPanelRow = 3;
constexpr int rowsAbovePlot = 3;
constexpr int plotRows = 3;

// The last report's step is at least this wide, however many reports the
// axis holds.
constexpr int leastLastStepWidth = glyphWidth;

constexpr std::uint8_t titleColour = colours::white;
constexpr std::uint8_t spanColour = colours::lightGrey;
constexpr std::uint8_t legendColour = colours::darkGrey;
constexpr std::uint8_t clockBackColour = colours::lightRed;
constexpr std::uint8_t nameColour = colours::yellow;
constexpr std::uint8_t speedColour = colours::white;
constexpr std::uint8_t rangeColour = colours::lightGrey;
constexpr std::uint8_t emptyColour = colours::darkGrey;
constexpr std::uint8_t axisColour = colours::darkGrey;
constexpr std::uint8_t lineColour = colours::lightCyan;
constexpr std::uint8_t markColour = colours::white;

// Text in the display's font, from a cell of the 80 x 30 grid (1-based) on;
// what passes the grid's right edge is left out.
void drawText(PagePixels& page, int row, int column, std::uint8_t colour, std::string_view text) {
  for (const char c : text) {
    if (column > screenColumns) return;
    const std::size_t glyph = static_cast<std::size_t>(static_cast<unsigned char>(c)) * glyphHeight;
    for (int line = 0; line < glyphHeight; ++line) {
      const unsigned bits = vgaFont[glyph + static_cast<std::size_t>(line)];
      for (int x = 0; x < glyphWidth; ++x) {
        if ((bits & (0x80u >> x)) == 0) continue;
        const int px = (column - 1) * glyphWidth + x, py = (row - 1) * glyphHeight + line;
        page.indices[static_cast<std::size_t>(py * pageWidth + px)] = colour;
      }
    }
    ++column;
  }
}

// Ending a column short of the right edge, as the left texts begin a column
// in from the left.
void drawTextRightAligned(PagePixels& page, int row, std::uint8_t colour, std::string_view text) {
  drawText(page, row, screenColumns - static_cast<int>(text.size()), colour, text);
}

// The display font draws a digit on its glyph's pixel rows 2 to 11; the
// rows of text (1-based) whose digits end, or begin, a pixel clear of a
// change's mark around pixel row y.
constexpr int digitTop = 2, digitBottom = 11;
int rowOfDigitsAbove(int y) { return (y - 3 - digitBottom) / glyphHeight + 1; }
int rowOfDigitsBelow(int y) { return (y + 3 - digitTop + glyphHeight - 1) / glyphHeight + 1; }

// The plot's box in pixels: the axes on its left and bottom edges. It
// reaches into the blank pixel rows of the speeds' lines above and below.
struct PlotBox {
  int left, top, right, bottom;  // inclusive
};

int nameRowOf(int panel) { return firstPanelRow + panel / panelsAcross * panelRows; }
int textColumnOf(int panel) { return panel % panelsAcross * panelColumns + 2; }

PlotBox plotBoxOf(int panel) {
  const int left = panel % panelsAcross * panelColumns * glyphWidth;
  const int firstPlotRow = nameRowOf(panel) + rowsAbovePlot;  // 1-based
  const int top = (firstPlotRow - 1) * glyphHeight - 3;
  const int bottom = (firstPlotRow - 1 + plotRows) * glyphHeight + 1;
  return {left + glyphWidth, top, left + (panelColumns - 2) * glyphWidth, bottom};
}

// A pixel of the plot: nothing is drawn outside its box.
struct Plot {
  PagePixels& page;
  PlotBox box;

  void put(int x, int y, std::uint8_t colour) const {
    if (x < box.left || y < box.top || x > box.right || y > box.bottom) return;
    page.indices[static_cast<std::size_t>(y * pageWidth + x)] = colour;
  }
  void horizontal(int x0, int x1, int y, std::uint8_t colour) const {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) put(x, y, colour);
  }
  void vertical(int x, int y0, int y1, std::uint8_t colour, int every = 1) const {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); y += every) put(x, y, colour);
  }
};

// Where each report stands across the plot: the first at the left, and
// each the same way on from the one before, so that the last report's step
// keeps a width of its own before the right edge.
struct ReportAxis {
  int left, right;
  std::uint32_t reports;

  int lastStepWidth() const {
    if (reports <= 1) return right - left;
    return static_cast<int>(std::max<std::int64_t>((right - left) / std::int64_t{reports}, leastLastStepWidth));
  }
  int xOf(std::uint32_t report) const {
    if (reports <= 1) return left;
    const std::int64_t across = right - left - lastStepWidth();
    return left + static_cast<int>(std::int64_t{std::min(report, reports - 1)} * across / std::int64_t{reports - 1});
  }
};

// Where each speed stands up the plot: the lowest at the bottom, the highest
// at the top, or, where they lie less than leastPlottedMph apart, as far
// apart as that many mph would be, about the middle.
struct SpeedAxis {
  int top, bottom;
  double lowest, highest;

  int yOf(double mph) const {
    const double span = std::max(highest - lowest, leastPlottedMph);
    const double base = (lowest + highest) / 2 - span / 2;
    const int y = bottom - static_cast<int>((mph - base) * (bottom - top) / span + 0.5);
    return std::clamp(y, top, bottom);
  }
};

void drawPanel(const ChartPanel& panel, const ChartTimeline& timeline, const PlotBox& box, int textColumn,
               PagePixels& page) {
  const Plot plot{page, box};
  // The line keeps off the axes by a few pixels.
  const ReportAxis across{box.left + 3, box.right, timeline.reports};
  const SpeedAxis up{box.top + 2, box.bottom - 3, panel.lowest, panel.highest};
  plot.vertical(box.left, box.top, box.bottom, axisColour);
  plot.horizontal(box.left, box.right, box.bottom, axisColour);
  if (panel.steps.empty()) return;
  for (const AxisMark& mark : timeline.marks) {
    const int x = across.xOf(mark.report);
    if (mark.kind == AxisMarkKind::clockBack) {
      plot.vertical(x, box.top, box.bottom - 1, clockBackColour, 2);
    } else {
      plot.vertical(x, box.bottom - 3, box.bottom - 1, axisColour);
    }
  }
  // The highest speed on the line of text just above where the line reaches
  // it, the lowest just below: where the record moved less than the plot
  // stands for, they say so by standing close together.
  if (panel.lowest < panel.highest) {
    const int highestRow = rowOfDigitsAbove(up.yOf(panel.highest));
    const int lowestRow = rowOfDigitsBelow(up.yOf(panel.lowest));
    drawText(page, highestRow, textColumn, rangeColour, panel.highestMph);
    drawText(page, lowestRow, textColumn, rangeColour, panel.lowestMph);
  }
  for (std::size_t i = 0; i < panel.steps.size(); ++i) {
    const int x = across.xOf(panel.steps[i].report);
    const int y = up.yOf(panel.steps[i].mph);
    const bool last = i + 1 == panel.steps.size();
    const int nextX = last ? across.right : across.xOf(panel.steps[i + 1].report);
    plot.horizontal(x, nextX, y, lineColour);
    if (!last) plot.vertical(nextX, y, up.yOf(panel.steps[i + 1].mph), lineColour);
  }
  // Each change of the record marked where it happened.
  for (const ChartStep& step : panel.steps) {
    const int x = across.xOf(step.report), y = up.yOf(step.mph);
    for (int dy = -1; dy <= 1; ++dy) plot.horizontal(x - 1, x + 1, y + dy, markColour);
  }
}

// The name without the words every track has, so that it fits a panel.
std::string shortTrackName(std::string_view name) {
  std::string result;
  std::size_t at = 0;
  while (at < name.size()) {
    std::size_t end = name.find(' ', at);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view word = name.substr(at, end - at);
    if (word != "Motor" && word != "International" && word != "Speedway" && word != "Superspeedway" &&
        word != "Raceway") {
      if (!result.empty()) result += ' ';
      result += word;
    }
    at = end + 1;
  }
  return result.substr(0, panelColumns - 1);
}

std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

int number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Seconds on the log's own clock; 24:00:00 is the next midnight.
std::int64_t secondsOf(std::string_view isoDate, std::string_view time) {
  const std::int64_t days = daysFromCivil(number(isoDate.substr(0, 4)), static_cast<unsigned>(number(isoDate.substr(5, 2))),
                                          static_cast<unsigned>(number(isoDate.substr(8, 2))));
  return days * 86400 + number(time.substr(0, 2)) * 3600 + number(time.substr(3, 2)) * 60 + number(time.substr(6, 2));
}

double speedOf(std::string_view mph) {
  double value = 0;
  std::from_chars(mph.data(), mph.data() + mph.size(), value);
  return value;
}

}  // namespace

void ChartedHistoryBuilder::reportBegins(std::string_view date, std::string_view time) {
  ChartTimeline& timeline = history_.timeline;
  if (date.empty()) {  // undated: its place on the axis, no date to mark
    ++timeline.reports;
    return;
  }
  const std::string iso = isoDate(date);
  const std::int64_t stamp = secondsOf(iso, time);
  const int year = number(std::string_view(iso).substr(0, 4));
  if (!anyReport_) {
    timeline.firstDate = timeline.earliestDate = timeline.latestDate = iso;
    earliestStamp_ = latestStamp_ = stamp;
    anyReport_ = true;
  } else if (stamp < previousStamp_) {
    if (timeline.clockBacks++ == 0) {
      timeline.firstBackDate = iso;
      timeline.dateBeforeFirstBack = timeline.lastDate;
    }
    timeline.marks.push_back({timeline.reports, AxisMarkKind::clockBack});
  } else if (year > previousYear_) {
    timeline.marks.push_back({timeline.reports, AxisMarkKind::newYear});
  }
  if (stamp < earliestStamp_) {
    earliestStamp_ = stamp;
    timeline.earliestDate = iso;
  }
  if (stamp > latestStamp_) {
    latestStamp_ = stamp;
    timeline.latestDate = iso;
  }
  timeline.lastDate = iso;
  previousStamp_ = stamp;
  previousYear_ = year;
  ++timeline.reports;
}

void ChartedHistoryBuilder::add(const LoggedRow& row) {
  ChartPanel& panel = history_.panels[static_cast<std::size_t>(row.section)][static_cast<std::size_t>(row.position - 1)];
  const double mph = speedOf(row.mph);
  const std::uint32_t report = history_.timeline.reports == 0 ? 0 : history_.timeline.reports - 1;
  if (panel.steps.empty() || mph < panel.lowest) {
    panel.lowest = mph;
    panel.lowestMph = row.mph;
  }
  if (panel.steps.empty() || mph > panel.highest) {
    panel.highest = mph;
    panel.highestMph = row.mph;
  }
  panel.latestMph = row.mph;
  panel.steps.push_back({report, mph});
}

LoggedRowSink ChartedHistoryBuilder::sink() {
  return {[this](const LoggedRow& row) { add(row); },
          [](std::string_view, std::string_view) {},
          [this](std::string_view date, std::string_view time) { reportBegins(date, time); }};
}

HistoryChart chartOfSection(const ChartedHistory& history, SectionKind section) {
  HistoryChart chart;
  chart.title = reportSection(section).title;
  const ChartTimeline& timeline = history.timeline;
  chart.timeline = timeline;
  if (timeline.reports == 0) {
    chart.span = "no report in the log";
  } else {
    chart.span = std::to_string(timeline.reports) + (timeline.reports == 1 ? " report, " : " reports, ") +
                 timeline.firstDate;
    if (timeline.lastDate != timeline.firstDate) chart.span += " to " + timeline.lastDate;
  }
  if (timeline.clockBacks == 1) {
    chart.clockNote = "clock went back to " + timeline.firstBackDate + " after " + timeline.dateBeforeFirstBack;
  } else if (timeline.clockBacks > 1) {
    chart.clockNote = "clock went back " + std::to_string(timeline.clockBacks) + " times: " + timeline.earliestDate +
                      " to " + timeline.latestDate;
  }
  const auto& panels = history.panels[static_cast<std::size_t>(section)];
  for (std::size_t t = 0; t < trackCount; ++t) {
    chart.panels[t] = panels[t];
    chart.panels[t].name = shortTrackName(trackName(trackTable()[t]));
  }
  return chart;
}

PagePixels rasteriseChart(const HistoryChart& chart) {
  PagePixels page;
  drawText(page, 1, 2, titleColour, chart.title);
  drawTextRightAligned(page, 1, spanColour, chart.span);
  if (chart.timeline.reports > 0) drawText(page, 2, 2, legendColour, "In log order; ticks: new year");
  drawTextRightAligned(page, 2, clockBackColour, chart.clockNote);
  for (std::size_t t = 0; t < chart.panels.size(); ++t) {
    const ChartPanel& panel = chart.panels[t];
    const int row = nameRowOf(static_cast<int>(t));
    const int column = textColumnOf(static_cast<int>(t));
    drawText(page, row, column, nameColour, panel.name);
    if (panel.steps.empty()) {
      drawText(page, row + 1, column, emptyColour, "no rows");
    } else {
      drawText(page, row + 1, column, speedColour, panel.latestMph + " mph");
    }
    drawPanel(panel, chart.timeline, plotBoxOf(static_cast<int>(t)), column, page);
  }
  return page;
}

}  // namespace torvelin
