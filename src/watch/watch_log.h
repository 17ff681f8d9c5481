#pragma once
// The log as the watch keeps it: each new state appended as a run appends
// it; the records as they are when the watch begins only where the log's
// latest report is not the same already.

#include "log/report_log.h"
#include "platform/file_system.h"
#include "watch/record_snapshot.h"
#include "watch/watch_change.h"

namespace torvelin {

class WatchLog final : public WatchKeeper {
 public:
  explicit WatchLog(platform::FileSystem& files) : files_(files), log_(files) {}

  void keep(const WatchChange& change) override;
  // The failure of the last append, until one goes through.
  WatchStatus status() const override { return {failure_, {}}; }

 private:
  platform::FileSystem& files_;
  ReportLog log_;
  std::optional<StoppedBy> failure_;
};

// Whether the latest report in torvelin.txt has every row `snapshot` gives,
// the same driver at the same speed. False for a log that cannot be read or
// has no whole report, and for a snapshot whose speeds cannot be worked out.
bool logEndsWithSnapshot(platform::FileSystem& files, const RecordSnapshot& snapshot);

}  // namespace torvelin
