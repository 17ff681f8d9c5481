// The charts saved as PNG images on the machine's own disk.

#include "program/history_charts.h"
#include "data/record_history.h"
#include "program/page_saving.h"
#include "vga/chart_files.h"

namespace torvelin {
namespace {

class ChartImages final : public HistoryCharts {
 public:
  explicit ChartImages(const std::string& directory) : files_(directory) {}
  void draw(const RecordHistory& history) override {
    try {
      files_.save(history);
    } catch (const vga::PageImageError& refusal) {
      throw PageSavingRefused(refusal.what());
    }
  }

 private:
  vga::ChartFiles files_;
};

}  // namespace

std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory, platform::Platform&) {
  try {
    return std::make_unique<ChartImages>(directory);
  } catch (const vga::PageImageError& refusal) {
    throw PageSavingRefused(refusal.what());
  }
}

}  // namespace torvelin
