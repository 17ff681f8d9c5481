#pragma once
// The history's charts saved as PNG images on the machine's own disk, as
// torvelin and torvelin-vga save them.

#include <string>

#include "program/history_charts.h"
#include "vga/chart_files.h"
#include "vga/history_chart.h"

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

}  // namespace torvelin
