// The charts saved as PNG images on the machine's own disk.

#include "program/history_charts.h"
#include "log/record_history.h"
#include "program/page_saving.h"
#include "vga/chart_files.h"

namespace torvelin {
namespace {

class ChartImages final : public HistoryCharts {
 public:
  explicit ChartImages(const std::string& directory) : files_(directory) {}
  void draw(const RecordHistory& history) override { files_.save(history); }

 private:
  vga::ChartFiles files_;
};

}  // namespace

std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory, platform::Platform&) {
  return std::make_unique<ChartImages>(directory);
}

}  // namespace torvelin
