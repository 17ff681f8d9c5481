#include "vga/history_chart.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <span>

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

// A panel's texts begin a column in from its left and end a column clear of
// the next panel's; the header's stand a column in from either edge.
constexpr std::size_t panelTextColumns = panelColumns - 1;
constexpr std::size_t headerColumns = screenColumns - 2;
constexpr std::string_view legend = "In log order; tick: new year";
// The last cell of a text cut to fit: », in the display's code page.
constexpr char cutMark = '\xAF';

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

// The text, or as much of it as fits in `width` cells with the mark of the
// cut in the last.
std::string fitted(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width == 0) return {};
  std::string cut(text.substr(0, width - 1));
  cut += cutMark;
  return cut;
}

// A row of the header: `left` from the second column on and, ending a
// column short of the right edge, the first of `rightForms` (longest first)
// that leaves a blank cell after `left`, or, where none does, the last one
// cut to fit.
void drawHeaderRow(PagePixels& page, int row, std::uint8_t leftColour, std::string_view left, std::uint8_t rightColour,
                   const std::vector<std::string>& rightForms) {
  const std::string shownLeft = fitted(left, headerColumns);
  drawText(page, row, 2, leftColour, shownLeft);
  if (rightForms.empty()) return;
  const std::size_t room =
      shownLeft.empty() ? headerColumns : headerColumns - std::min(headerColumns, shownLeft.size() + 1);
  const auto fits = std::ranges::find_if(rightForms, [room](const std::string& form) { return form.size() <= room; });
  const std::string right = fits != rightForms.end() ? *fits : fitted(rightForms.back(), room);
  drawText(page, row, screenColumns - static_cast<int>(right.size()), rightColour, right);
}

// A text and its place on the grid (1-based).
struct PlacedText {
  int row, column;
  std::string text;

  bool covers(int x, int y) const {
    const int left = (column - 1) * glyphWidth, top = (row - 1) * glyphHeight;
    return x >= left && x < left + static_cast<int>(text.size()) * glyphWidth && y >= top && y < top + glyphHeight;
  }
};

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

// A pixel of the plot: nothing is drawn outside its box, nor in the cells
// of the texts it lies beneath.
struct Plot {
  PagePixels& page;
  PlotBox box;
  std::span<const PlacedText> textsAbove = {};

  void put(int x, int y, std::uint8_t colour) const {
    if (x < box.left || y < box.top || x > box.right || y > box.bottom) return;
    if (std::ranges::any_of(textsAbove, [x, y](const PlacedText& text) { return text.covers(x, y); })) return;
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

// The axes of a panel's plot, whose line keeps off the axes by a few pixels.
ReportAxis reportAxisOf(const PlotBox& box, std::uint32_t reports) { return {box.left + 3, box.right, reports}; }
SpeedAxis speedAxisOf(const PlotBox& box, const ChartPanel& panel) {
  return {box.top + 2, box.bottom - 3, panel.lowest, panel.highest};
}

// Each report dated earlier than the one before: few as dotted lines up the
// plot, many as red on the axis, a tick at each and the axis red between
// those that stand close together. Beneath the line and the texts either
// way.
void drawClockBacks(const Plot& marks, const ChartTimeline& timeline, const ReportAxis& across) {
  std::vector<int> xs;
  for (const AxisMark& mark : timeline.marks) {
    if (mark.kind == AxisMarkKind::clockBack) xs.push_back(across.xOf(mark.report));
  }
  const PlotBox& box = marks.box;
  bool apart = xs.size() <= mostClockBackLines;
  for (std::size_t i = 1; apart && i < xs.size(); ++i) apart = xs[i] - xs[i - 1] >= leastClockBackLineGap;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (apart) {
      marks.vertical(xs[i], box.top, box.bottom - 1, clockBackColour, 2);
      continue;
    }
    marks.vertical(xs[i], box.bottom - 3, box.bottom, clockBackColour);
    if (i > 0 && xs[i] - xs[i - 1] < leastClockBackLineGap) {
      marks.horizontal(xs[i - 1], xs[i], box.bottom, clockBackColour);
    }
  }
}

void drawPanel(const ChartPanel& panel, const HistoryChart& chart, const PlotBox& box, int textColumn,
               PagePixels& page) {
  const ReportAxis across = reportAxisOf(box, chart.reports);
  const SpeedAxis up = speedAxisOf(box, panel);
  const Plot plot{page, box};
  plot.vertical(box.left, box.top, box.bottom, axisColour);
  plot.horizontal(box.left, box.right, box.bottom, axisColour);
  if (panel.steps.empty()) return;
  // The highest speed on the line of text just above where the line reaches
  // it, the lowest just below: where the record moved less than the plot
  // stands for, they say so by standing close together.
  std::vector<PlacedText> range;
  if (panel.lowest < panel.highest) {
    range.push_back({rowOfDigitsAbove(up.yOf(panel.highest)), textColumn, fitted(panel.highestMph, panelTextColumns)});
    range.push_back({rowOfDigitsBelow(up.yOf(panel.lowest)), textColumn, fitted(panel.lowestMph, panelTextColumns)});
  }
  const Plot marks{page, box, range};
  for (const AxisMark& mark : chart.timeline.marks) {
    if (mark.kind == AxisMarkKind::newYear) {
      marks.vertical(across.xOf(mark.report), box.bottom - 3, box.bottom - 1, axisColour);
    }
  }
  drawClockBacks(marks, chart.timeline, across);
  for (const PlacedText& text : range) drawText(page, text.row, text.column, rangeColour, text.text);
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
  return result;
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

void ChartedHistoryBuilder::reportBegins() {
  if (reading_ == Reading::keepingWhatIsDrawn && history_.reports == reportsFirst_) throw LogChangedWhileRead();
  ++history_.reports;
}

std::uint32_t ChartedHistoryBuilder::reportUnderWay() const {
  return history_.reports == 0 ? 0 : history_.reports - 1;
}

void ChartedHistoryBuilder::held() {
  if (++held_ <= mostHeld_) return;
  reading_ = Reading::counting;
  for (auto& panels : history_.panels) {
    for (ChartPanel& panel : panels) std::vector<ChartStep>().swap(panel.steps);
  }
  for (ChartTimeline& timeline : history_.timelines) std::vector<AxisMark>().swap(timeline.marks);
}

// Two marks of a kind in one pixel column draw what any more there would:
// the second tells the clock's marks that they stand too close for lines.
void ChartedHistoryBuilder::addMark(std::size_t section, AxisMark mark) {
  std::vector<AxisMark>& marks = history_.timelines[section].marks;
  if (reading_ == Reading::holdingAll) {
    marks.push_back(mark);
    held();
  } else if (reading_ == Reading::keepingWhatIsDrawn) {
    ColumnKept& column = markColumns_[section][static_cast<std::size_t>(mark.kind)];
    const int x = reportAxisOf(plotBoxOf(0), reportsFirst_).xOf(mark.report);
    if (x != column.x) column = {x, 0, 0};
    if (column.marks < 2) {
      ++column.marks;
      marks.push_back(mark);
    }
  }
}

void ChartedHistoryBuilder::sectionBegins(SectionKind section, std::string_view date, std::string_view time) {
  const auto index = static_cast<std::size_t>(section);
  ChartTimeline& timeline = history_.timelines[index];
  SectionDates& dates = dates_[index];
  const std::uint32_t report = reportUnderWay();
  if (dates.begun && dates.report == report) return;
  dates.begun = true;
  dates.report = report;
  ++timeline.reports;
  // Undated: its place on the axis, and no date to mark or to compare the
  // next one with.
  if (date.empty()) {
    ++timeline.undated;
    return;
  }
  const std::string iso = isoDate(date);
  const std::int64_t stamp = secondsOf(iso, time);
  const int year = number(std::string_view(iso).substr(0, 4));
  if (!dates.dated) {
    timeline.firstDate = timeline.earliestDate = timeline.latestDate = iso;
    dates.earliest = dates.latest = stamp;
    dates.dated = true;
  } else if (stamp < dates.previous) {
    if (timeline.clockBacks++ == 0) {
      timeline.firstBackDate = iso;
      timeline.dateBeforeFirstBack = timeline.lastDate;
    }
    addMark(index, {report, AxisMarkKind::clockBack});
  } else if (year > dates.previousYear) {
    addMark(index, {report, AxisMarkKind::newYear});
  }
  if (stamp < dates.earliest) {
    dates.earliest = stamp;
    timeline.earliestDate = iso;
  }
  if (stamp > dates.latest) {
    dates.latest = stamp;
    timeline.latestDate = iso;
  }
  timeline.lastDate = iso;
  dates.previous = stamp;
  dates.previousYear = year;
}

// In a pixel column, the line draws up and down over every height its
// changes there reach, with a change's mark at each, and leaves at the last
// one's: a change for each height, the last one last, draws the same.
void ChartedHistoryBuilder::keepDrawn(ChartPanel& panel, ColumnKept& column, const ChartStep& step,
                                      int panelIndex) const {
  const PlotBox box = plotBoxOf(panelIndex);
  const int x = reportAxisOf(box, reportsFirst_).xOf(step.report);
  const SpeedAxis up = speedAxisOf(box, panel);
  const int y = up.yOf(step.mph);
  const std::uint64_t height = std::uint64_t{1} << (y - up.top);
  if (x != column.x) column = {x, 0, 0};
  if ((column.heights & height) == 0) {
    column.heights |= height;
    panel.steps.push_back(step);
    return;
  }
  const auto inColumn = panel.steps.end() - std::popcount(column.heights);
  const auto same = std::find_if(inColumn, panel.steps.end(),
                                 [&up, y](const ChartStep& kept) { return up.yOf(kept.mph) == y; });
  panel.steps.erase(same);
  panel.steps.push_back(step);
}

void ChartedHistoryBuilder::add(const LoggedRow& row) {
  const auto section = static_cast<std::size_t>(row.section);
  const auto track = static_cast<std::size_t>(row.position - 1);
  ChartPanel& panel = history_.panels[section][track];
  const double mph = speedOf(row.mph);
  const std::uint32_t report = reportUnderWay();
  if (reading_ == Reading::keepingWhatIsDrawn) {
    if (++changesAgain_[section][track] > changes_[section][track] || mph < panel.lowest || mph > panel.highest) {
      throw LogChangedWhileRead();
    }
    keepDrawn(panel, columns_[section][track], {report, mph}, static_cast<int>(track));
    return;
  }
  if (changes_[section][track]++ == 0 || mph < panel.lowest) {
    panel.lowest = mph;
    panel.lowestMph = row.mph;
  }
  if (changes_[section][track] == 1 || mph > panel.highest) {
    panel.highest = mph;
    panel.highestMph = row.mph;
  }
  panel.latestMph = row.mph;
  if (reading_ == Reading::holdingAll) {
    panel.steps.push_back({report, mph});
    held();
  }
}

std::optional<LoggedRowSink> ChartedHistoryBuilder::secondReading() {
  if (reading_ != Reading::counting) return std::nullopt;
  reading_ = Reading::keepingWhatIsDrawn;
  reportsFirst_ = history_.reports;
  history_.reports = 0;
  history_.timelines = {};
  dates_ = {};
  return sink();
}

const ChartedHistory& ChartedHistoryBuilder::history() const {
  if (reading_ == Reading::counting) throw std::logic_error("the charts' second reading is missing");
  if (reading_ == Reading::keepingWhatIsDrawn && (history_.reports != reportsFirst_ || changesAgain_ != changes_)) {
    throw LogChangedWhileRead();
  }
  return history_;
}

LoggedRowSink ChartedHistoryBuilder::sink() {
  return {[this](const LoggedRow& row) { add(row); },
          [this](SectionKind section, std::string_view date, std::string_view time) {
            sectionBegins(section, date, time);
          },
          [this](std::string_view, std::string_view) { reportBegins(); }};
}

HistoryChart chartOfSection(const ChartedHistory& history, SectionKind section) {
  HistoryChart chart;
  chart.title = reportSection(section).title;
  chart.reports = history.reports;
  const ChartTimeline& timeline = chart.timeline = history.timelines[static_cast<std::size_t>(section)];
  const auto reportsText = [](std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " report" : " reports");
  };
  if (history.reports == 0) {
    chart.span = "no report in the log";
  } else if (timeline.reports == 0) {
    chart.span = reportsText(history.reports) + ", none with these rows";
  } else {
    chart.span = reportsText(timeline.reports);
    if (timeline.undated < timeline.reports) {
      chart.span += ", " + timeline.firstDate;
      if (timeline.lastDate != timeline.firstDate) chart.span += " to " + timeline.lastDate;
    }
    if (timeline.undated == timeline.reports) {
      chart.span += ", undated";
    } else if (timeline.undated > 0) {
      chart.span += ", " + std::to_string(timeline.undated) + " undated";
    }
  }
  if (timeline.clockBacks == 1) {
    chart.clockNote = {"clock went back to " + timeline.firstBackDate + " after " + timeline.dateBeforeFirstBack};
  } else if (timeline.clockBacks > 1) {
    const std::string times = "clock went back " + std::to_string(timeline.clockBacks) + " times";
    chart.clockNote = {times + ": " + timeline.earliestDate + " to " + timeline.latestDate,
                       times + ", to " + timeline.earliestDate};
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
  drawHeaderRow(page, 1, titleColour, chart.title, spanColour, {chart.span});
  drawHeaderRow(page, 2, legendColour, chart.reports > 0 ? legend : std::string_view{}, clockBackColour,
                chart.clockNote);
  for (std::size_t t = 0; t < chart.panels.size(); ++t) {
    const ChartPanel& panel = chart.panels[t];
    const int row = nameRowOf(static_cast<int>(t));
    const int column = textColumnOf(static_cast<int>(t));
    drawText(page, row, column, nameColour, fitted(panel.name, panelTextColumns));
    if (panel.steps.empty()) {
      drawText(page, row + 1, column, emptyColour, "no rows");
    } else {
      drawText(page, row + 1, column, speedColour, fitted(panel.latestMph + " mph", panelTextColumns));
    }
    drawPanel(panel, chart, plotBoxOf(static_cast<int>(t)), column, page);
  }
  return page;
}

}  // namespace torvelin
