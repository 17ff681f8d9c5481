// The browser page offers every page for download as it is shown, and the
// history once the run is over (see display_web.cpp); there is no folder of
// the player's to save them in.

#include "program/history_charts.h"
#include "program/page_saving.h"

namespace torvelin {

std::unique_ptr<SavedPages> savePagesIn(const std::string&) {
  throw Refusal("--save-pages has no folder on the page: each page is offered for download instead");
}

std::unique_ptr<HistoryCharts> chartsIn(const std::string&, platform::Platform&) {
  throw Refusal("--chart has no folder on the page: the history is offered for download instead");
}

}  // namespace torvelin
