#pragma once
// torvelin-vga's charts: saved as PNG images, then shown in the window one
// at a time, Enter turning them; after the last, Enter closes the window.

#include <string>

#include "platform/platform.h"
#include "program/history_charts.h"
#include "vga/chart_files.h"
#include "vga/history_chart.h"

namespace torvelin {

class ChartWindow final : public HistoryCharts {
 public:
  // Throws Refusal when the place of `directory` cannot be told.
  ChartWindow(const std::string& directory, platform::Platform& system) : files_(directory), system_(system) {}
  LoggedRowSink rows() override { return gathered_.sink(); }
  std::optional<LoggedRowSink> rowsAgain() override { return gathered_.secondReading(); }
  void draw() override;

 private:
  vga::ChartFiles files_;
  ChartedHistoryBuilder gathered_;
  platform::Platform& system_;
};

}  // namespace torvelin
