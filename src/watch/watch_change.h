#pragma once
// A new state of the records, read whole, and where it goes: the display
// that shows it and the keepers that keep it (the log, the saved pages). The
// watch tells every display and every keeper the same things, in the same
// order: the change to the display, then to each keeper; then the status.

#include <chrono>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/folder_watch.h"
#include "platform/stop_requests.h"
#include "report/run_stop.h"
#include "watch/record_snapshot.h"
#include "watch/watch_report.h"

namespace torvelin {

struct WatchChange {
  const RecordSnapshot& snapshot;
  platform::LocalTime moment;  // the report's date and time
  const WatchPages& pages;     // the rows that changed marked
  bool atStart;                // the first state the watch read
  const ClosingNote& note;     // what the last page says of the log
};

// What the status line tells: a failure that stands (a read that keeps
// failing, else a keeper's), or else a keeper's notice; nothing while all is
// well.
struct WatchStatus {
  std::optional<StoppedBy> failure;
  std::string notice;
  bool operator==(const WatchStatus&) const = default;
};

struct WatchEnding {
  // Asked for by the system or the user: the process must still end the
  // way the request expects.
  std::optional<platform::TerminationRequest> termination;
  // Standard output refused the report's text: there was nowhere left to
  // show it.
  std::optional<StoppedBy> outputRefused;
};

class WatchDisplay {
 public:
  virtual ~WatchDisplay() = default;

  // Shows the report over a new state.
  virtual void show(const WatchChange& change) = 0;
  // Shows what the status is now.
  virtual void showStatus(const WatchStatus& status) = 0;
  // Waits until the next read is due, `due` from now (none: until a change),
  // or less, acting on the keys and the stop requests meanwhile. True where
  // `folder` changed.
  virtual bool waitForChange(std::optional<std::chrono::milliseconds> due, platform::FolderWatch& folder) = 0;
  // Gives the display back once the watch has ended.
  virtual void giveBack() noexcept {}

  // What ended the watch, once something has: a key, a request, a display
  // gone away.
  const std::optional<WatchEnding>& ending() const { return ending_; }

 protected:
  void end(WatchEnding ending) {
    if (!ending_) ending_ = std::move(ending);
  }

 private:
  std::optional<WatchEnding> ending_;
};

class WatchKeeper {
 public:
  virtual ~WatchKeeper() = default;
  // Keeps a new state; a failure to is kept for status().
  virtual void keep(const WatchChange& change) = 0;
  // What stopped the last keeping, if anything did; or what it mended.
  virtual WatchStatus status() const = 0;
  // Whether a state given to keep() is not yet kept whole: it is tried again
  // by catchUp() each quiet second, since a passing fault (a read-only log,
  // a full disk, a reader holding a page) heals without a change.
  virtual bool behind() const = 0;
  virtual void catchUp() = 0;
};

}  // namespace torvelin
