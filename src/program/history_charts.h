#pragma once
// The history's charts, where --history --chart asks for them; each program
// says how it draws them (ProgramParts::chartsIn).

#include "log/log_grammar.h"

namespace torvelin {

class HistoryCharts {
 public:
  virtual ~HistoryCharts() = default;
  // Where the log's changed rows go (RowsGiven::changed), in the log's order.
  virtual LoggedRowSink rows() = 0;
  // Draws one chart a section of the rows given. Throws Refusal with the
  // message to show when it cannot.
  virtual void draw() = 0;
};

}  // namespace torvelin
