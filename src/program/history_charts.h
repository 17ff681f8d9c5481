#pragma once
// The history's charts, where --history --chart asks for them; each program
// says how it draws them (ProgramParts::chartsIn).

#include <optional>

#include "log/log_grammar.h"

namespace torvelin {

class HistoryCharts {
 public:
  virtual ~HistoryCharts() = default;
  // Where the log's changed rows go (RowsGiven::changed), in the log's order.
  virtual LoggedRowSink rows() = 0;
  // Where a long log's charts need its rows once more, from the start: the
  // sink for them. Then draw() throws LogChangedWhileRead where the log
  // changed between the two readings.
  virtual std::optional<LoggedRowSink> rowsAgain() = 0;
  // Draws one chart a section of the rows given. Throws Refusal with the
  // message to show when it cannot.
  virtual void draw() = 0;
};

}  // namespace torvelin
