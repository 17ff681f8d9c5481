#include "watch/watch_log.h"

#include <array>
#include <optional>
#include <string>

#include "data/current_records.h"
#include "log/log_reader.h"
#include "platform/system_error.h"
#include "watch/watch_report.h"

namespace torvelin {
namespace {

struct ShownRow {
  std::string driver;
  std::string mph;
  bool operator==(const ShownRow&) const = default;
};

using ShownRows = std::array<std::optional<ShownRow>, reportRowCount>;

}  // namespace

void WatchLog::keep(const WatchChange& change) {
  wholeAgain_.clear();
  if (change.atStart && logEndsWithSnapshot(files_, change.snapshot)) return;
  if (waiting_.size() == mostWaiting) waiting_.pop_front();
  waiting_.push_back({change.snapshot, change.moment});
  catchUp();
}

void WatchLog::catchUp() {
  while (!waiting_.empty()) {
    if (std::optional<StoppedBy> stopped = appendReport(waiting_.front().snapshot, waiting_.front().moment, log_)) {
      failure_ = std::move(stopped);
      return;
    }
    waiting_.pop_front();
  }
  if (failure_) wholeAgain_ = std::string(reportLogName) + " is whole again: every report since the fault appended";
  failure_.reset();
}

bool logEndsWithSnapshot(platform::FileSystem& files, const RecordSnapshot& snapshot) {
  ShownRows now;
  try {
    SnapshotReader reader(snapshot);
    for (const CurrentRecord& record : readCurrentRecords(reader)) {
      now[reportRowIndex(static_cast<std::size_t>(record.section), record.position)] = ShownRow{record.driver, record.mph};
    }
  } catch (const TrackRecordsFailure&) {
    return false;
  }
  ShownRows latest;
  LoggedRowSink sink;
  sink.reportBegins = [&latest](std::string_view, std::string_view) { latest.fill(std::nullopt); };
  sink.row = [&latest](const LoggedRow& row) {
    latest[reportRowIndex(static_cast<std::size_t>(row.section), row.position)] = ShownRow{std::string(row.driver), std::string(row.mph)};
  };
  try {
    readReportLog(files, sink);
  } catch (const platform::SystemError&) {
    return false;
  }
  return latest == now;
}

}  // namespace torvelin
