// torvelin-vga's charts: saved as PNG images, then shown in the window one
// at a time, Enter turning them; after the last, Enter closes the window.

#include "program/history_charts.h"
#include "data/record_history.h"
#include "program/page_saving.h"
#include "platform/system_error.h"
#include "vga/chart_files.h"
#include "vga/window_device.h"

namespace torvelin {
namespace {

// Whether the charts go on: false once the window is closed or the program
// asked to end.
bool waitForEnter(vga::WindowDevice& window) {
  for (;;) {
    for (const platform::KeyEvent& key : window.readKeys(std::nullopt)) {
      if (key.key == platform::Key::Enter) return true;
    }
    const platform::StopRequests requests = window.takeStopRequests();
    if (requests.termination || requests.breakRequested) return false;
  }
}

class ChartWindow final : public HistoryCharts {
 public:
  ChartWindow(const std::string& directory, platform::Platform& system) : files_(directory), system_(system) {}

  void draw(const RecordHistory& history) override {
    std::vector<PagePixels> pages;
    try {
      pages = files_.save(history);
    } catch (const vga::PageImageError& refusal) {
      throw PageSavingRefused(refusal.what());
    }
    platform::StopRequestWatch* requests = nullptr;
    try {
      requests = &system_.watchStopRequests();
    } catch (const platform::SystemError&) {
      // No watch to be had: the system's requests keep their usual effect.
    }
    try {
      vga::WindowDevice window(requests);
      for (const PagePixels& page : pages) {
        window.showPage(page);
        if (!waitForEnter(window)) break;
      }
    } catch (const vga::WindowError& refusal) {
      throw PageSavingRefused(std::string("the charts are saved but cannot be shown: ") + refusal.what());
    }
  }

 private:
  vga::ChartFiles files_;
  platform::Platform& system_;
};

}  // namespace

std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory, platform::Platform& system) {
  try {
    return std::make_unique<ChartWindow>(directory, system);
  } catch (const vga::PageImageError& refusal) {
    throw PageSavingRefused(refusal.what());
  }
}

}  // namespace torvelin
