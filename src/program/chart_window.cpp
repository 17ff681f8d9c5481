#include "program/chart_window.h"

#include "program/program_parts.h"
#include "vga/window_device.h"
#include "vocabulary/refusal.h"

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

}  // namespace

void ChartWindow::draw() {
  const std::vector<PagePixels> pages = files_.save(gathered_.history());
  try {
    vga::WindowDevice window(watchedStopRequests(system_));
    for (const PagePixels& page : pages) {
      window.showPage(page);
      if (!waitForEnter(window)) break;
    }
  } catch (const vga::WindowError& refusal) {
    throw Refusal(std::string("the charts are saved but cannot be shown: ") + refusal.what());
  }
}

}  // namespace torvelin
