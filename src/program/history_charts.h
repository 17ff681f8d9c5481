#pragma once
// The history's charts, where --history --chart asks for them; each program
// says how it draws them (ProgramParts::chartsIn).

namespace torvelin {

struct RecordHistory;

class HistoryCharts {
 public:
  virtual ~HistoryCharts() = default;
  // Draws one chart a section. Throws Refusal with the message to show when
  // it cannot.
  virtual void draw(const RecordHistory& history) = 0;
};

}  // namespace torvelin
