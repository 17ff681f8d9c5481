#pragma once
// When the watch reads the record files: at once at the start; after a
// change, once the folder has been quiet for a while, so that a file the game
// is still writing is not read; after a failed read, again a little later.
// And when a failure has lasted long enough to be told. Pure: the times are
// the caller's, in milliseconds on a clock that never goes back.

#include <chrono>
#include <optional>

namespace torvelin {

struct WatchTiming {
  // How long the folder must stay unchanged before it is read.
  std::chrono::milliseconds quiet{1000};
  // How soon a failed read is tried again while the failure is new...
  std::chrono::milliseconds retry{500};
  // ...and once it persists: the changes that would mend it are told anyway.
  std::chrono::milliseconds slowRetry{5000};
  // How long the reads must have failed for the failure to be told.
  std::chrono::milliseconds persistence{2000};
  // How long a state that nothing in its files tells whole (a file written
  // in place) must stay as it is before it is kept, shown meanwhile.
  std::chrono::milliseconds settling{5000};
};

class WatchSchedule {
 public:
  explicit WatchSchedule(std::chrono::milliseconds now, WatchTiming timing = {});

  // Something in the folder changed at `now`: the read waits until the
  // folder has been quiet for the quiet time since.
  void changeSeen(std::chrono::milliseconds now);
  bool readDue(std::chrono::milliseconds now) const;
  // How long from `now` until the next read is due; none while nothing is
  // due until a change.
  std::optional<std::chrono::milliseconds> untilDue(std::chrono::milliseconds now) const;

  // The read at `now` found every file whole...
  void readWhole(std::chrono::milliseconds now);
  // ...or failed: it is tried again.
  void readFailed(std::chrono::milliseconds now);

  // Whether the reads have failed since a read that persists: for the
  // persistence time, or since the start, before anything was read whole.
  bool failurePersists(std::chrono::milliseconds now) const;

 private:
  WatchTiming timing_;
  std::optional<std::chrono::milliseconds> dueAt_;
  std::optional<std::chrono::milliseconds> failingSince_;
  bool everWhole_ = false;
};

}  // namespace torvelin
