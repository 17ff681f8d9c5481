#pragma once
// A section's record history as a page of the display: the sixteen tracks
// as small panels, each with its name and latest speed, its lowest and
// highest speed beside a plot of the speed as a step line, one step a
// report in the log's order. Every text is drawn in the display's font on
// the 80 x 30 cell grid, the lines in pixels, all in the 16 colours.
//
// The time axis is the log's own order, not the dates the reports carry: a
// machine whose clock was reset dates a report years before the one it
// follows, and the order of the runs is the one thing the log never gets
// wrong. The dates are marked on the axis instead: a tick where a new year
// begins, and a dotted red line where a report is dated earlier than the
// one before, or red on the axis where there are many. The marks lie
// beneath the line and the texts, and no text overlaps another, however
// long.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_grammar.h"
#include "report/report_texts.h"
#include "vga/page_raster.h"
#include "vocabulary/track_table.h"

namespace torvelin {

// From the report `report` (its place in the log, from 0) on, the record
// stood at `mph`.
struct ChartStep {
  std::uint32_t report;
  double mph;
};

struct ChartPanel {
  std::string name;  // the track's name, short enough for its panel
  // As the report printed them; empty without rows.
  std::string latestMph, lowestMph, highestMph;
  double lowest = 0, highest = 0;
  std::vector<ChartStep> steps;  // in the log's order
};

enum class AxisMarkKind : std::uint8_t { newYear, clockBack };

// A report the axis marks: the first of a later year than the report before
// it, or one dated earlier than the report before it.
struct AxisMark {
  std::uint32_t report;
  AxisMarkKind kind;
};

// What the dates of one section's rows, report by report, tell its chart's
// header and axis. A section's rows take its own header's date: the
// opponents' records and the track records may be dated otherwise than the
// player's.
struct ChartTimeline {
  std::uint32_t reports = 0;    // the reports that hold the section
  std::uint32_t undated = 0;    // of those, the ones whose header is missing or no date
  std::vector<AxisMark> marks;  // in the log's order
  // YYYY-MM-DD: the first and the last report's in the log's order, and the
  // earliest and the latest of every report's.
  std::string firstDate, lastDate, earliestDate, latestDate;
  std::uint64_t clockBacks = 0;  // reports dated earlier than the one before
  // The first such report's date, and the date of the report before it.
  std::string firstBackDate, dateBeforeFirstBack;
};

inline constexpr std::size_t chartedSections = reportSections.size();

// The log gathered for the charts: every report a step of the axis, each
// section's dates, and every record's changes, each by the report that made
// it. Built from the log's rows.
struct ChartedHistory {
  std::uint32_t reports = 0;
  std::array<ChartTimeline, chartedSections> timelines;
  std::array<std::array<ChartPanel, trackCount>, chartedSections> panels;
};

// Takes the log's changed rows (RowsGiven::changed), in the order the log
// holds them, with the starts of its reports and sections.
//
// Memory stays bounded on any log. Where the first reading holds more than
// `mostHeld` changes and marks of the axis, it keeps only what it counts
// (the reports, each section's dates, each track's speeds), and
// secondReading() asks for the rows once more: across a plot that many
// reports stand far closer together than a pixel, so that reading keeps, in
// each pixel column of a plot, only a change for each height the line
// reaches there and the one it leaves at, which draw the same pixels as all
// of them, and of the axis's marks no more than draw the same.
class ChartedHistoryBuilder {
 public:
  static constexpr std::size_t defaultMostHeld = std::size_t{1} << 19;

  explicit ChartedHistoryBuilder(std::size_t mostHeld = defaultMostHeld) : mostHeld_(mostHeld) {}

  void reportBegins();
  // The date and time the section's rows take in the report under way,
  // both empty where they are undated; a second start of the section in one
  // report keeps the first's.
  void sectionBegins(SectionKind section, std::string_view date, std::string_view time);
  void add(const LoggedRow& row);
  LoggedRowSink sink();
  // Where the first reading held too much: the sink for a second reading of
  // the same rows from the log's start. The builder then takes them as that
  // reading's. None otherwise, or once the second reading has begun.
  std::optional<LoggedRowSink> secondReading();
  // Throws LogChangedWhileRead where a second reading found other reports
  // or changes than the first.
  const ChartedHistory& history() const;

 private:
  enum class Reading : std::uint8_t { holdingAll, counting, keepingWhatIsDrawn };

  struct SectionDates {
    bool begun = false;
    std::uint32_t report = 0;  // the last report the section began in
    bool dated = false;        // whether any report dated it
    // Seconds on the log's clock.
    std::int64_t previous = 0, earliest = 0, latest = 0;
    int previousYear = 0;
  };

  // The pixel column of a plot the second reading last kept a change or a
  // mark in, and what it keeps there.
  struct ColumnKept {
    int x = -1;
    std::uint64_t heights = 0;  // a bit for each height the line reaches, from the plot's top
    int marks = 0;              // of the axis, of one kind
  };

  // Its place in the log, from 0; rows before any report's start count
  // with the first.
  std::uint32_t reportUnderWay() const;
  void held();
  void keepDrawn(ChartPanel& panel, ColumnKept& column, const ChartStep& step, int panelIndex) const;
  void addMark(std::size_t section, AxisMark mark);

  ChartedHistory history_;
  std::array<SectionDates, chartedSections> dates_;
  Reading reading_ = Reading::holdingAll;
  std::size_t mostHeld_, held_ = 0;
  // Each track's changes in the first reading, and in the second.
  std::array<std::array<std::uint64_t, trackCount>, chartedSections> changes_{}, changesAgain_{};
  std::uint32_t reportsFirst_ = 0;  // the first reading's
  std::array<std::array<ColumnKept, trackCount>, chartedSections> columns_{};
  std::array<std::array<ColumnKept, 2>, chartedSections> markColumns_{};  // by AxisMarkKind
};

struct HistoryChart {
  std::string title;
  std::string span;  // the reports and their dates, for the header
  // Where the dates go back, as the header may say it, longest first; none
  // where they never do.
  std::vector<std::string> clockNote;
  std::uint32_t reports = 0;  // across the axis: every report in the log
  ChartTimeline timeline;
  std::array<ChartPanel, trackCount> panels;
};

HistoryChart chartOfSection(const ChartedHistory& history, SectionKind section);

PagePixels rasteriseChart(const HistoryChart& chart);

// The least difference of speed a plot's height stands for: a record that
// moved by less fills that part of the plot and no more.
inline constexpr double leastPlottedMph = 1.0;

// At most this many reports dated earlier than the one before are drawn as
// dotted lines up the plots, each standing at least this many pixels clear
// of the next; more, or closer together, are summarised on the axis, so
// that a clock that goes back at every other report (a dead battery) leaves
// the plots readable.
inline constexpr std::size_t mostClockBackLines = 4;
inline constexpr int leastClockBackLineGap = 8;

}  // namespace torvelin
