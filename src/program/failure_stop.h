#pragma once
// The one place a run ends early: the failure line, the open files closed,
// the key wait, the display given back.

#include <optional>
#include <source_location>
#include <string>

#include "console/console.h"
#include "console/page_sink.h"
#include "log/report_log.h"
#include "platform/stop_requests.h"
#include "records/track_record_file.h"
#include "report/report_run.h"

namespace torvelin {

// SSSS:OOOO: the report step under way, then the place inside it that
// raised, so that every failing step has its own.
std::string failureLocation(const std::source_location& step, const std::source_location& raisedAt);

// "M in line L of module TORVELIN at address SSSS:OOOO", or with
// "No line number in " where there is no row label.
std::string failureLine(std::string_view message, std::optional<int> rowLabel,
                        std::string_view location);

// What a run is made of; the run joins the log and the console into its two
// channels itself.
struct RunParts {
  Console& console;
  ReportLog& log;
  RecordFileReader& records;
  platform::Clock& clock;
  // Where given, receives the screen once the stop has written its texts.
  PageSink* pages = nullptr;
};

// How the run ended; a termination means the caller must still end the
// process the way that request expects.
struct RunEnding {
  std::optional<platform::TerminationRequest> termination;
};

// Runs the report inside the failure stop. Always gives the display back.
RunEnding runWithFailureStop(RunParts parts);

}  // namespace torvelin
