#pragma once
// The preparation of a run, the report's or a data command's, once the
// command line is read: everything that can refuse it, done before anything
// is shown or logged.

#include <memory>

#include "command_line/program_options.h"
#include "console/page_sink.h"
#include "program/history_charts.h"
#include "program/program_parts.h"

namespace torvelin {

struct PreparedRun {
  std::unique_ptr<SavedPages> pages;      // where --save-pages asks for them
  std::unique_ptr<HistoryCharts> charts;  // where --history --chart asks for them
  std::unique_ptr<LeagueCharts> leagueCharts;  // where --league --chart asks for them
};

// Readies what `options` ask for in an order that leaves nothing behind when
// a step refuses: the places of the pages and the charts fixed from where
// the player started, the directory entered, the display claimed, and the
// pages' directory made last. Throws Refusal, or UsageError for a directory
// operand that is no directory.
PreparedRun prepareRun(ProgramParts& program, const ProgramOptions& options);

}  // namespace torvelin
