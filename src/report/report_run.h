#pragma once

#include <optional>

#include "platform/clock.h"
#include "records/track_record_file.h"
#include "report/report_output.h"
#include "report/report_step.h"

namespace torvelin {

// Where the run is, for the failure stop: the label of the last row procedure
// begun (none before the first) and the step under way.
struct RunProgress {
  std::optional<int> rowLabel;
  ReportStep step{};
};

// The steps of a row that can fail on a record file, for those that read
// the record files as the report does and tell a failure by the address the
// report would show: reading the file, closing it, and working out the
// speed, which the report does as it writes the row to its log.
enum class RowWork { readRecordFile, closeRecordFile, workOutSpeed };
ReportStep rowStep(RowWork work);

// The whole report: three sections of sixteen rows, to the log and the screen,
// in one fixed order. Any RunFailure or RunBreak passes through.
void runReport(ReportOutput output, RecordFileReader& records, platform::Clock& clock,
               RunProgress& progress);

}  // namespace torvelin
