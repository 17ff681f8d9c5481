#include "watch/watch_loop.h"

#include <algorithm>
#include <optional>

#include "platform/system_error.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/track_table.h"
#include "watch/record_settling.h"
#include "watch/watch_report.h"

namespace torvelin {

using std::chrono::milliseconds;

milliseconds SteadyTimer::now() {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

namespace {

// The folder the track directories are in, as the track table names it.
std::string tracksFolder() {
  const std::string_view directory = trackTable().front().directory;
  return std::string(directory.substr(0, directory.find('\\')));
}

class Watch {
 public:
  Watch(const WatchParts& parts, WatchDisplay& display, std::span<WatchKeeper* const> keepers)
      : parts_(parts), display_(display), keepers_(keepers), schedule_(parts.timer.now(), parts.timing) {}

  ~Watch() {
    if (!gameFolder_) return;
    try {
      parts_.files.close(*gameFolder_);
    } catch (const platform::SystemError&) {
      // Only held, never written: nothing is lost.
    }
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  WatchEnding run() {
    returnToGameFolder();
    followTracksFolder();
    display_.showStatus(status());
    while (!display_.ending()) {
      const bool settlingDue = settleAt_ && *settleAt_ <= parts_.timer.now();
      if (schedule_.readDue(parts_.timer.now()) || settlingDue) {
        // A state not yet settled is looked at once more; the read sets the
        // next look where it is still unsettled.
        if (settlingDue) settleAt_.reset();
        readAndShow();
      } else if (catchUpAt_ && *catchUpAt_ <= parts_.timer.now()) {
        catchUp();
      }
      if (display_.ending()) break;
      const bool changed = display_.waitForChange(untilWanted(parts_.timer.now()), *folder_);
      if (changed && !display_.ending()) {
        schedule_.changeSeen(parts_.timer.now());
        if (catchUpAt_) catchUpAt_ = parts_.timer.now() + parts_.timing.quiet;
        // The read once the folder is quiet looks at a state not settled.
        settleAt_.reset();
      }
    }
    // A change shown but not yet settled is the last state there is.
    if (unsettled_ && unsettled_->shown) keepUnsettled();
    return *display_.ending();
  }

 private:
  // A failed read stops where it failed, maybe inside a track's directory.
  void returnToGameFolder() {
    try {
      if (!gameFolder_) gameFolder_ = parts_.files.openCurrentDirectory();
      parts_.files.returnToDirectory(*gameFolder_);
    } catch (const platform::SystemError&) {
      // The folder has gone: the next read tells of it.
    }
  }

  // The folder is watched under the name it has now, which a game copied
  // from CD-ROM spells in capitals.
  void followTracksFolder() {
    const std::string name = matchPathIgnoringCase(parts_.files, tracksFolder());
    if (folder_ && name == watchedName_) return;
    folder_ = parts_.watchFolder(name);
    watchedName_ = name;
  }

  // One read of the files, and where the report over them changed, the
  // change shown and kept.
  void readAndShow() {
    const milliseconds now = parts_.timer.now();
    const platform::LocalTime moment = parts_.clock.now();
    RecordsRead read;
    {
      TrackRecordReader reader(parts_.files);
      read = readRecords(reader, moment, shown_, parts_.closingNote);
    }
    returnToGameFolder();
    const RecordShapes shapes = read.failure ? RecordShapes{} : readRecordShapes(parts_.files);
    // A change during the read may have been caught half-way: the folder is
    // read again once it is quiet.
    if (folder_->takeChanges()) {
      schedule_.changeSeen(parts_.timer.now());
      return;
    }
    followTracksFolder();
    if (read.failure) {
      schedule_.readFailed(now);
      readFailure_ = read.failure;
      display_.showStatus(status());
      return;
    }
    schedule_.readWhole(now);
    if (readFailure_) {
      readFailure_.reset();
      display_.showStatus(status());
    }
    if (unsettled_) {
      if (changedRows(unsettled_->snapshot, read.snapshot).none()) {
        waitToSettle(read.snapshot, shapes, now);
        return;
      }
      // Other records came before it settled: it is kept, before them,
      // unless it was a file caught half-way or a line still being written.
      if (unsettled_->shown && !caughtHalfWay(unsettled_->before, unsettled_->shapes, shapes)) keepUnsettled();
      unsettled_.reset();
      settleAt_.reset();
    }
    // Nothing the report shows changed: nothing to show or keep.
    if (shown_ && changedRows(*shown_, read.snapshot).none()) {
      shown_ = std::move(read.snapshot);
      shownShapes_ = shapes;
      return;
    }
    const Settling settling = shown_ ? settlingOf(*shown_, shownShapes_, read.snapshot, shapes) : Settling::settled;
    const WatchChange change{read.snapshot, moment, read.pages, !shown_, parts_.closingNote};
    if (settling == Settling::settled) {
      display_.show(change);
      keep(change);
      shown_ = std::move(read.snapshot);
      shownShapes_ = shapes;
    } else {
      // Shown meanwhile where nothing says it is unfinished, but kept only
      // once it has stayed as it is for the settling time.
      const bool shownNow = settling == Settling::undecided;
      if (shownNow) display_.show(change);
      unsettled_.emplace(
          Unsettled{read.snapshot, shapes, shownShapes_, moment, std::move(read.pages), shownNow, now});
      if (shownNow) {
        shown_ = std::move(read.snapshot);
        shownShapes_ = shapes;
      }
      settleAt_ = now + parts_.timing.settling;
    }
    display_.showStatus(status());
  }

  // The records of a state not yet settled read again: kept once its files
  // have not moved for the settling time.
  void waitToSettle(const RecordSnapshot& snapshot, const RecordShapes& shapes, milliseconds now) {
    Unsettled& waiting = *unsettled_;
    if (waiting.snapshot != snapshot || waiting.shapes != shapes) {
      waiting.snapshot = snapshot;
      waiting.shapes = shapes;
      waiting.since = now;
    } else if (now - waiting.since >= parts_.timing.settling) {
      if (!waiting.shown) display_.show({waiting.snapshot, waiting.moment, waiting.pages, false, parts_.closingNote});
      keepUnsettled();
      shown_ = std::move(waiting.snapshot);
      shownShapes_ = waiting.shapes;
      unsettled_.reset();
      settleAt_.reset();
      display_.showStatus(status());
      return;
    }
    settleAt_ = waiting.since + parts_.timing.settling;
  }

  void keepUnsettled() {
    keep({unsettled_->snapshot, unsettled_->moment, unsettled_->pages, false, parts_.closingNote});
  }

  void keep(const WatchChange& change) {
    for (WatchKeeper* keeper : keepers_) keeper->keep(change);
    catchUpLater();
  }

  // The next read, or the next try of a keeper that is behind, whichever
  // comes first.
  std::optional<milliseconds> untilWanted(milliseconds now) const {
    std::optional<milliseconds> until = schedule_.untilDue(now);
    for (const std::optional<milliseconds>& at : {catchUpAt_, settleAt_}) {
      if (!at) continue;
      const milliseconds left = std::max(milliseconds{0}, *at - now);
      until = until ? std::min(*until, left) : left;
    }
    return until;
  }

  // A keeper behind is tried again once the folder has been quiet for the
  // quiet time since its last try, and the game is not writing.
  void catchUpLater() {
    const bool behind = std::ranges::any_of(keepers_, [](const WatchKeeper* keeper) { return keeper->behind(); });
    catchUpAt_.reset();
    if (behind) catchUpAt_ = parts_.timer.now() + parts_.timing.quiet;
  }

  void catchUp() {
    for (WatchKeeper* keeper : keepers_) {
      if (keeper->behind()) keeper->catchUp();
    }
    catchUpLater();
    display_.showStatus(status());
  }

  // A read that keeps failing first, then the keepers in turn.
  WatchStatus status() const {
    if (readFailure_ && schedule_.failurePersists(parts_.timer.now())) return {readFailure_, {}};
    for (const WatchKeeper* keeper : keepers_) {
      WatchStatus kept = keeper->status();
      if (kept.failure || !kept.notice.empty()) return kept;
    }
    return {};
  }

  const WatchParts& parts_;
  WatchDisplay& display_;
  std::span<WatchKeeper* const> keepers_;
  std::optional<platform::FileHandle> gameFolder_;
  WatchSchedule schedule_;
  std::unique_ptr<platform::FolderWatch> folder_;
  std::string watchedName_;
  std::optional<RecordSnapshot> shown_;
  std::optional<StoppedBy> readFailure_;
  std::optional<milliseconds> catchUpAt_;
  // The shapes of the files of `shown_`.
  RecordShapes shownShapes_;
  // A state read whole that its files do not yet tell settled.
  struct Unsettled {
    RecordSnapshot snapshot;
    RecordShapes shapes;
    RecordShapes before;  // the shapes of the state shown before it
    platform::LocalTime moment;
    WatchPages pages;
    bool shown;
    milliseconds since;  // as it is since
  };
  std::optional<Unsettled> unsettled_;
  std::optional<milliseconds> settleAt_;
};

}  // namespace

WatchEnding runWatch(const WatchParts& parts, WatchDisplay& display, std::span<WatchKeeper* const> keepers) {
  return Watch(parts, display, keepers).run();
}

}  // namespace torvelin
