#pragma once
// The history's charts, chosen when the program is linked: saved as images
// by torvelin, saved and shown in the window by torvelin-vga, refused by the
// browser page.

#include <memory>
#include <string>

#include "platform/platform.h"
#include "vocabulary/refusal.h"

namespace torvelin {

struct RecordHistory;

class HistoryCharts {
 public:
  virtual ~HistoryCharts() = default;
  // Draws one chart a section. Throws Refusal with the message to
  // show when it cannot.
  virtual void draw(const RecordHistory& history) = 0;
};

// The charts to be drawn in `directory`, which is prepared now, before -C
// changes the current directory. Throws Refusal.
std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory, platform::Platform& system);

}  // namespace torvelin
