#pragma once
// The report over one snapshot of the record files, as the watch needs it:
// laid out as pages, appended to the log, written as text. Each is the
// report's own run, at one moment of the clock, over the snapshot; only the
// prompts are left out.

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "log/report_log.h"
#include "platform/clock.h"
#include "report/failure_guide.h"
#include "report/report_output.h"
#include "screen/screen_model.h"
#include "watch/record_snapshot.h"

namespace torvelin {

// The colour of a row that changed with the last read: light cyan, which
// the report itself never uses.
inline constexpr int changedRowColour = 11;

// The report's pages as the report lays them out, without the prompts.
struct WatchPages {
  std::vector<ScreenModel> pages;
  // The page each row is shown on, by ReportRowSet's numbering.
  std::array<std::size_t, reportRowCount> pageOfRow{};
};

// A failure as the failure stop would tell it, with the file or directory
// that failed as a path from the game's folder ("tracks/atlanta/records.txt";
// "torvelin.txt"); empty where no file was involved.
struct WatchFailure {
  std::string_view message;
  FailureAddress address;
  std::string path;
  bool operator==(const WatchFailure&) const = default;
};

class WatchFailed : public std::exception {
 public:
  explicit WatchFailed(WatchFailure failure) : failure_(std::move(failure)) {}
  const char* what() const noexcept override { return failure_.message.data(); }
  const WatchFailure& failure() const noexcept { return failure_; }

 private:
  WatchFailure failure_;
};

// Reads the sixteen record files through `files` as the report's run reads
// them, each once. Throws WatchFailed.
RecordSnapshot readRecordSnapshot(RecordFileReader& files);

// The pages of the report over `snapshot` at `moment`, the rows of `marked`
// in changedRowColour. The speeds are worked out as the log works them out,
// so that a lap time that gives none fails here, where the run fails. Throws
// WatchFailed.
WatchPages layOutPages(const RecordSnapshot& snapshot, const platform::LocalTime& moment, const ReportRowSet& marked);

// Appends the report over `snapshot` at `moment` to `log`, under its lock a
// block at a time, as a run appends it. Throws WatchFailed, once the block
// under way is closed as the failure stop closes it.
void appendReport(const RecordSnapshot& snapshot, const platform::LocalTime& moment, ReportLog& log);

// Writes the report's screen text over `snapshot` at `moment` to `text`,
// without its prompts, and gives `text` its restoreDisplay to end it. Throws
// WatchFailed.
void writeReportText(const RecordSnapshot& snapshot, const platform::LocalTime& moment, ScreenChannel& text);

}  // namespace torvelin
