#include "watch/watch_loop.h"

#include <algorithm>
#include <optional>

#include "platform/system_error.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/track_table.h"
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
      if (schedule_.readDue(parts_.timer.now())) {
        readAndShow();
      } else if (catchUpAt_ && *catchUpAt_ <= parts_.timer.now()) {
        catchUp();
      }
      if (display_.ending()) break;
      const bool changed = display_.waitForChange(untilWanted(parts_.timer.now()), *folder_);
      if (changed && !display_.ending()) {
        schedule_.changeSeen(parts_.timer.now());
        if (catchUpAt_) catchUpAt_ = parts_.timer.now() + parts_.timing.quiet;
      }
    }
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
      read = readRecords(reader, moment, shown_);
    }
    returnToGameFolder();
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
    // Nothing the report shows changed: nothing to show or keep.
    if (shown_ && changedRows(*shown_, read.snapshot).none()) return;
    const WatchChange change{read.snapshot, moment, read.pages, !shown_};
    display_.show(change);
    for (WatchKeeper* keeper : keepers_) keeper->keep(change);
    catchUpLater();
    shown_ = std::move(read.snapshot);
    display_.showStatus(status());
  }

  // The next read, or the next try of a keeper that is behind, whichever
  // comes first.
  std::optional<milliseconds> untilWanted(milliseconds now) const {
    std::optional<milliseconds> until = schedule_.untilDue(now);
    if (catchUpAt_) {
      const milliseconds left = std::max(milliseconds{0}, *catchUpAt_ - now);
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
};

}  // namespace

WatchEnding runWatch(const WatchParts& parts, WatchDisplay& display, std::span<WatchKeeper* const> keepers) {
  return Watch(parts, display, keepers).run();
}

}  // namespace torvelin
