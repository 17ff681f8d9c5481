#pragma once
// A section's record history as a page of the display: the sixteen tracks
// as small panels, each with its name and its latest speed in text and its
// speed over time as a step line. Every text is drawn in the display's font
// on the 80 x 30 cell grid, the lines in pixels, all in the 16 colours.
// Pure.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/record_history.h"
#include "vga/page_raster.h"

namespace torvelin {

// One entry of a track's history: from `when` (seconds on the log's clock)
// on, the record stood at `mph`.
struct ChartStep {
  std::int64_t when;
  double mph;
};

struct ChartPanel {
  std::string name;        // the track's name, short enough for its panel
  std::string latestMph;   // as the report printed it; empty without rows
  std::vector<ChartStep> steps;  // oldest first
};

struct HistoryChart {
  std::string title;
  std::string span;  // the dates of the first and the latest report
  // The time axis, common to every panel: the first report to the latest.
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::array<ChartPanel, trackCount> panels;
};

HistoryChart chartOfSection(const RecordHistory& history, SectionKind section);

PagePixels rasteriseChart(const HistoryChart& chart);

}  // namespace torvelin
