#pragma once
// The one place a run ends early: the failure line, the open files closed,
// the key wait, the display given back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/page_sink.h"
#include "log/report_log.h"
#include "platform/stop_requests.h"
#include "records/track_record_file.h"
#include "report/report_run.h"
#include "report/run_stop.h"

namespace torvelin {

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
  // Where given, makes the screen of words that follows a failure's key
  // wait on an interactive console, while the run is still where it failed.
  std::function<ScreenModel(const StoppedBy&)> failureWords = nullptr;
};

// How the run ended; a termination means the caller must still end the
// process the way that request expects.
struct RunEnding {
  std::optional<platform::TerminationRequest> termination;
  std::optional<StoppedBy> failure;
  // The failure's words were shown, and a key ended them.
  bool failureWordsShown = false;
  // A break from the keyboard ended the run.
  bool broken = false;
};

// Runs the report inside the failure stop. Always gives the display back.
RunEnding runWithFailureStop(RunParts parts);

}  // namespace torvelin
