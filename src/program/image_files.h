#pragma once
// The history's and a league's charts saved as PNG images on the machine's own disk, as
// torvelin and torvelin-vga save them.

#include <string>

#include "program/history_charts.h"
#include "program/league_charts.h"
#include "vga/chart_files.h"
#include "vga/history_chart.h"
#include "vga/league_chart.h"

namespace torvelin {

class ChartImages final : public HistoryCharts {
 public:
  // Throws Refusal when the place of `directory` cannot be told.
  explicit ChartImages(const std::string& directory) : files_(directory) {}
  LoggedRowSink rows() override { return gathered_.sink(); }
  std::optional<LoggedRowSink> rowsAgain() override { return gathered_.secondReading(); }
  void draw() override { files_.save(gathered_.history()); }

 private:
  vga::ChartFiles files_;
  ChartedHistoryBuilder gathered_;
};

class LeagueChartImages final : public LeagueCharts {
 public:
  // Throws Refusal when the place of `directory` cannot be told.
  explicit LeagueChartImages(const std::string& directory) : files_(directory) {}
  void draw(const League& league) override {
    std::vector<vga::ChartFiles::NamedChart> charts;
    for (std::size_t t = 0; t < trackCount; ++t) charts.push_back({leagueChartName(t), rasteriseLeagueChart(league, t)});
    files_.save(charts);
  }

 private:
  vga::ChartFiles files_;
};

}  // namespace torvelin
