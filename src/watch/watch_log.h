#pragma once
// The log as the watch keeps it: each new state's report appended as a run
// appends it, but in one piece under the log's lock; the records as they are
// when the watch begins only where the log's latest report is not the same
// already. A report the log does not take is kept, and appended whole once
// the log takes it, in the order of the changes.

#include <deque>
#include <string>

#include "log/report_log.h"
#include "platform/file_system.h"
#include "watch/record_snapshot.h"
#include "watch/watch_change.h"

namespace torvelin {

class WatchLog final : public WatchKeeper {
 public:
  explicit WatchLog(platform::FileSystem& files) : files_(files), log_(files) {}

  void keep(const WatchChange& change) override;
  // The failure of the last append, until one goes through; then, until the
  // next change, that the log is whole again.
  WatchStatus status() const override { return {failure_, wholeAgain_}; }
  bool behind() const override { return !waiting_.empty(); }
  void catchUp() override;

 private:
  // The states kept for a log that refuses their reports, at most: memory
  // stays bounded however long the log refuses, and the latest are kept.
  static constexpr std::size_t mostWaiting = 32;
  struct Waiting {
    RecordSnapshot snapshot;
    platform::LocalTime moment;
  };

  platform::FileSystem& files_;
  ReportLog log_;
  std::deque<Waiting> waiting_;  // in the order of the changes
  std::optional<StoppedBy> failure_;
  std::string wholeAgain_;
};

// Whether the latest report in torvelin.txt has every row `snapshot` gives,
// the same driver at the same speed. False for a log that cannot be read or
// has no whole report, and for a snapshot whose speeds cannot be worked out.
bool logEndsWithSnapshot(platform::FileSystem& files, const RecordSnapshot& snapshot);

}  // namespace torvelin
