/*
 * Queues each new state and appends the queue to the log, oldest first, while this watch holds the
 * logger lock. Without the lock, keep holds just the latest state, and takeOver moves it to the
 * queue once the lock is won. catchUp drains the queue; it and takeOver call each other, but
 * takeOver does so only after logger_ is thisWatch, so the calls end.
 */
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

WatchLog::WatchLog(platform::FileSystem& files, std::unique_ptr<platform::LoggerLock> lock)
    : files_(files), log_(files), lock_(std::move(lock)) {
  takeOver();
}

WatchStatus WatchLog::status() const {
  if (logger_ == Logger::another) return {std::nullopt, "another watch logs this folder: this one only shows"};
  return {failure_, notice_};
}

void WatchLog::keep(const WatchChange& change) {
  notice_.clear();
  if (logger_ != Logger::thisWatch) {
    latest_ = Waiting{change.snapshot, change.moment};
    takeOver();
    return;
  }
  if (change.atStart && logEndsWithSnapshot(files_, change.snapshot)) return;
  // A 33rd waiting state pushes out the oldest, at the front.
  if (waiting_.size() == mostWaiting) waiting_.pop_front();
  waiting_.push_back({change.snapshot, change.moment});
  catchUp();
}

// Once the watch that logged has ended, this one logs, from the state it
// shows, unless the log has it already.
void WatchLog::takeOver() {
  const Logger before = logger_;
  try {
    logger_ = lock_->tryTake() ? Logger::thisWatch : Logger::another;
  } catch (const platform::SystemError&) {
    // No tracks folder yet: nothing to log, and no one to ask.
    return;
  }
  if (logger_ == Logger::another) return;
  if (before == Logger::another) notice_ = "this watch logs now: the watch that logged this folder has ended";
  // The log is read again here because the watch that held the lock may have appended this same
  // state already.
  if (latest_ && !logEndsWithSnapshot(files_, latest_->snapshot)) waiting_.push_back(*latest_);
  latest_.reset();
  catchUp();
}

void WatchLog::catchUp() {
  if (logger_ != Logger::thisWatch) {
    takeOver();
    return;
  }
  while (!waiting_.empty()) {
    if (std::optional<StoppedBy> stopped = appendReport(waiting_.front().snapshot, waiting_.front().moment, log_)) {
      failure_ = std::move(stopped);
      // The refused report stays at the front, so later ones cannot overtake it and the next try
      // begins with it.
      return;
    }
    waiting_.pop_front();
  }
  // A failure still set with the queue empty means a fault has just healed; it is tested before
  // the reset clears it.
  if (failure_) notice_ = std::string(reportLogName) + " is whole again: every report since the fault appended";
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
  // Each report starts from empty rows, so after the whole log is read only the last one's rows
  // remain.
  sink.reportBegins = [&latest](std::string_view, std::string_view) { latest.fill(std::nullopt); };
  sink.row = [&latest](const LoggedRow& row) {
    latest[reportRowIndex(static_cast<std::size_t>(row.section), row.position)] = ShownRow{std::string(row.driver), std::string(row.mph)};
  };
  try {
    readReportLog(files, sink);
  } catch (const platform::SystemError&) {
    return false;
  }
  // Empty rows are compared too: a row that only one side has makes the two differ.
  return latest == now;
}

}  // namespace torvelin
