// A build without an image library draws no charts, and refuses to before
// anything is read.

#include "program/history_charts.h"
#include "program/page_saving.h"

namespace torvelin {

std::unique_ptr<HistoryCharts> chartsIn(const std::string&, platform::Platform&) {
  throw Refusal("--chart is not available in this build: it has no PNG image library");
}

}  // namespace torvelin
