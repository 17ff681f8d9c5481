#pragma once
// A run that a failure stopped, as every caller of the report tells it and
// closes it: the failure stop of a run and the watch alike.

#include <string>
#include <string_view>

#include "records/track_record_file.h"
#include "report/report_output.h"
#include "report/report_run.h"
#include "vocabulary/run_failure.h"

namespace torvelin {

// A failure that ended the run, as the failure line told it.
struct StoppedBy {
  std::string_view message;
  std::string address;  // SSSS:OOOO
  std::string path;     // the file or directory that failed; empty for none
  bool operator==(const StoppedBy&) const = default;
};

// What `failure` stopped, where `progress` says the run was.
StoppedBy stoppedBy(const RunFailure& failure, const RunProgress& progress);

// Closes what a stopped run left open, in the report's own order: the log's
// block under way written out first, then the record file. The run is over,
// so a refusal here has nowhere to go and is dropped.
void closeOpenFiles(LogChannel& log, RecordFileReader& records) noexcept;

}  // namespace torvelin
