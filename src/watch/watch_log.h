#pragma once
// The log as the watch keeps it: each new state's report appended as a run
// appends it, but in one piece under the log's lock; the records as they are
// when the watch begins only where the log's latest report is not the same
// already. A report the log does not take is kept, and appended whole once
// the log takes it, in the order of the changes. One watch logs a folder:
// the one that holds its logger lock; another only shows, says so, and takes
// the logging over once the first has ended, appending the records as they
// are then where the log's latest report is not the same already.

#include <deque>
#include <memory>
#include <string>

#include "log/report_log.h"
#include "platform/file_system.h"
#include "platform/logger_lock.h"
#include "watch/record_snapshot.h"
#include "watch/watch_change.h"

namespace torvelin {

class WatchLog final : public WatchKeeper {
 public:
  WatchLog(platform::FileSystem& files, std::unique_ptr<platform::LoggerLock> lock);

  void keep(const WatchChange& change) override;
  // The failure of the last append, until one goes through; then, until the
  // next change, that the log is whole again. While another watch logs, that
  // this one only shows; once this one takes over, that it does.
  WatchStatus status() const override;
  // Behind, too, while another watch logs: the lock is tried again.
  bool behind() const override { return !waiting_.empty() || logger_ != Logger::thisWatch; }
  void catchUp() override;

 private:
  // The states kept for a log that refuses their reports, at most: memory
  // stays bounded however long the log refuses, and the latest are kept.
  static constexpr std::size_t mostWaiting = 32;
  struct Waiting {
    RecordSnapshot snapshot;
    platform::LocalTime moment;
  };

  // Which watch logs this folder: none known yet (its tracks folder is not
  // there to lock), another, or this one.
  enum class Logger { unknown, another, thisWatch };
  void takeOver();

  platform::FileSystem& files_;
  ReportLog log_;
  std::unique_ptr<platform::LoggerLock> lock_;
  Logger logger_ = Logger::unknown;
  std::deque<Waiting> waiting_;  // in the order of the changes
  std::optional<Waiting> latest_;  // the last state shown, while another watch logs
  std::optional<StoppedBy> failure_;
  std::string notice_;
};

// Whether the latest report in torvelin.txt has every row `snapshot` gives,
// the same driver at the same speed. False for a log that cannot be read or
// has no whole report, and for a snapshot whose speeds cannot be worked out.
bool logEndsWithSnapshot(platform::FileSystem& files, const RecordSnapshot& snapshot);

}  // namespace torvelin
