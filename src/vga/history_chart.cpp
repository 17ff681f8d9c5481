#include "vga/history_chart.h"

#include <algorithm>
#include <charconv>

#include "report/report_texts.h"
#include "screen/screen_model.h"
#include "vocabulary/display_colours.h"

namespace torvelin {
namespace {

// Four panels across and four down below the title line, each 20 cells wide
// and 7 high: two lines of text over a plot of five.
constexpr int panelsAcross = 4;
constexpr int panelColumns = 20;
constexpr int panelRows = 7;
constexpr int firstPanelRow = 3;
constexpr int textRowsOfPanel = 2;

constexpr std::uint8_t titleColour = colours::white;
constexpr std::uint8_t spanColour = colours::lightGrey;
constexpr std::uint8_t nameColour = colours::yellow;
constexpr std::uint8_t speedColour = colours::white;
constexpr std::uint8_t emptyColour = colours::darkGrey;
constexpr std::uint8_t axisColour = colours::darkGrey;
constexpr std::uint8_t lineColour = colours::lightCyan;
constexpr std::uint8_t markColour = colours::white;

// The plot's box in pixels, inside the panel's lower cells.
struct PlotBox {
  int left, top, right, bottom;  // inclusive
};

PlotBox plotBoxOf(int panel) {
  const int left = (panel % panelsAcross) * panelColumns * glyphWidth;
  const int top = (firstPanelRow - 1 + (panel / panelsAcross) * panelRows + textRowsOfPanel) * glyphHeight;
  const int height = (panelRows - textRowsOfPanel) * glyphHeight;
  return {left + glyphWidth, top + 4, left + panelColumns * glyphWidth - 2 * glyphWidth, top + height - 8};
}

void put(PagePixels& page, int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= pageWidth || y >= pageHeight) return;
  page.indices[static_cast<std::size_t>(y * pageWidth + x)] = colour;
}

void horizontal(PagePixels& page, int x0, int x1, int y, std::uint8_t colour) {
  for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) put(page, x, y, colour);
}

void vertical(PagePixels& page, int x, int y0, int y1, std::uint8_t colour) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) put(page, x, y, colour);
}

void writeAt(ScreenModel& screen, int row, int column, std::uint8_t colour, std::string_view text) {
  screen.moveCursor(row, column);
  screen.setColour(colour);
  for (const char c : text) screen.drawGlyph(static_cast<std::uint8_t>(c));
}

void drawPanel(const ChartPanel& panel, const PlotBox& box, std::int64_t from, std::int64_t to, PagePixels& page) {
  vertical(page, box.left, box.top, box.bottom, axisColour);
  horizontal(page, box.left, box.right, box.bottom, axisColour);
  if (panel.steps.empty()) return;
  // The line keeps off the axes by a few pixels.
  const int left = box.left + 3, right = box.right, top = box.top + 2, bottom = box.bottom - 3;
  const auto [lowest, highest] = std::minmax_element(panel.steps.begin(), panel.steps.end(),
                                                     [](const ChartStep& a, const ChartStep& b) { return a.mph < b.mph; });
  const double low = lowest->mph, high = highest->mph;
  const auto xOf = [&](std::int64_t when) {
    if (to <= from) return left;
    return left + static_cast<int>(static_cast<double>(when - from) * (right - left) / static_cast<double>(to - from));
  };
  const auto yOf = [&](double mph) {
    if (high <= low) return (top + bottom) / 2;
    return bottom - static_cast<int>((mph - low) * (bottom - top) / (high - low) + 0.5);
  };
  for (std::size_t i = 0; i < panel.steps.size(); ++i) {
    const int x = xOf(panel.steps[i].when);
    const int y = yOf(panel.steps[i].mph);
    const bool last = i + 1 == panel.steps.size();
    const int nextX = last ? right : xOf(panel.steps[i + 1].when);
    horizontal(page, x, nextX, y, lineColour);
    if (!last) vertical(page, nextX, y, yOf(panel.steps[i + 1].mph), lineColour);
  }
  // Each change of the record marked where it happened.
  for (const ChartStep& step : panel.steps) {
    const int x = xOf(step.when), y = yOf(step.mph);
    for (int dy = -1; dy <= 1; ++dy) horizontal(page, x - 1, x + 1, y + dy, markColour);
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

HistoryChart chartOfSection(const RecordHistory& history, SectionKind section) {
  HistoryChart chart;
  chart.title = reportSection(section).title;
  if (!history.firstDate.empty()) {
    chart.from = secondsOf(history.firstDate, history.firstTime);
    chart.to = secondsOf(history.latestDate, history.latestTime);
    chart.span = history.firstDate == history.latestDate ? history.firstDate
                                                         : history.firstDate + " to " + history.latestDate;
  }
  for (std::size_t t = 0; t < trackCount; ++t) {
    ChartPanel& panel = chart.panels[t];
    panel.name = shortTrackName(trackName(trackTable()[t]));
    const std::vector<HistoryEntry>& entries = history.entries[static_cast<std::size_t>(section)][t];
    for (const HistoryEntry& entry : entries) panel.steps.push_back({secondsOf(entry.date, entry.time), speedOf(entry.mph)});
    if (!entries.empty()) panel.latestMph = entries.back().mph;
  }
  return chart;
}

PagePixels rasteriseChart(const HistoryChart& chart) {
  ScreenModel screen;
  writeAt(screen, 1, 2, titleColour, chart.title);
  writeAt(screen, 1, screenColumns - static_cast<int>(chart.span.size()), spanColour, chart.span);
  for (std::size_t t = 0; t < chart.panels.size(); ++t) {
    const ChartPanel& panel = chart.panels[t];
    const int row = firstPanelRow + static_cast<int>(t) / panelsAcross * panelRows;
    const int column = 1 + static_cast<int>(t) % panelsAcross * panelColumns + 1;
    writeAt(screen, row, column, nameColour, panel.name);
    if (panel.latestMph.empty()) {
      writeAt(screen, row + 1, column, emptyColour, "no rows");
    } else {
      writeAt(screen, row + 1, column, speedColour, panel.latestMph.substr(0, panelColumns - 5) + " mph");
    }
  }
  PagePixels page = rasterisePage(screen);
  for (std::size_t t = 0; t < chart.panels.size(); ++t) {
    drawPanel(chart.panels[t], plotBoxOf(static_cast<int>(t)), chart.from, chart.to, page);
  }
  return page;
}

}  // namespace torvelin
