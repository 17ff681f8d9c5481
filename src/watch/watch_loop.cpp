#include "watch/watch_loop.h"

#include <algorithm>
#include <vector>

#include "log/report_log.h"
#include "platform/system_error.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/run_failure.h"
#include "vocabulary/track_table.h"
#include "watch/logged_report.h"
#include "watch/record_snapshot.h"
#include "watch/watch_status.h"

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
  explicit Watch(const WatchParts& parts)
      : parts_(parts), schedule_(parts.timer.now(), parts.timing), log_(parts.files) {}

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
    if (parts_.display != nullptr) parts_.display->invalidate();
    draw();
    while (!ending_) {
      if (schedule_.readDue(parts_.timer.now())) readAndShow();
      if (ending_) break;
      const bool changed = waitForChange();
      if (ending_) break;
      if (changed) schedule_.changeSeen(parts_.timer.now());
    }
    return *ending_;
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

  void readAndShow() {
    const milliseconds now = parts_.timer.now();
    const platform::LocalTime moment = parts_.clock.now();
    std::optional<WatchFailure> failure;
    RecordSnapshot snapshot;
    {
      TrackRecordReader reader(parts_.files);
      try {
        snapshot = readRecordSnapshot(reader);
      } catch (const WatchFailed& refusal) {
        failure = refusal.failure();
      }
    }
    returnToGameFolder();
    // A change during the read may have been caught half-way: the folder is
    // read again once it is quiet.
    if (folder_->takeChanges()) {
      schedule_.changeSeen(parts_.timer.now());
      return;
    }
    followTracksFolder();
    const ReportRowSet changed = shown_ ? changedRows(*shown_, snapshot) : ReportRowSet{};
    if (!failure && shown_ && changed.none()) {
      // Nothing the report shows changed: nothing to show or append.
      schedule_.readWhole(now);
      clearReadFailure();
      return;
    }
    std::optional<WatchPages> laidOut;
    if (!failure) {
      try {
        laidOut = layOutPages(snapshot, moment, changed);
      } catch (const WatchFailed& refusal) {
        failure = refusal.failure();
      }
    }
    if (failure) {
      schedule_.readFailed(now);
      readFailure_ = failure;
      if (schedule_.failurePersists(now) && toldFailure_ != failure) {
        toldFailure_ = failure;
        if (parts_.display == nullptr) parts_.tellFailure(*failure);
      }
      draw();
      return;
    }
    schedule_.readWhole(now);
    readFailure_.reset();
    toldFailure_.reset();
    const bool atStart = !shown_;
    shown_ = snapshot;
    pages_ = std::move(*laidOut);
    if (!atStart) page_ = pageOfFirst(changed);
    draw();
    if (parts_.logs && (!atStart || !logEndsWithSnapshot(parts_.files, snapshot))) append(snapshot, moment);
    savePages();
    writeText(snapshot, moment);
    draw();
  }

  void clearReadFailure() {
    if (!readFailure_) return;
    readFailure_.reset();
    toldFailure_.reset();
    draw();
  }

  std::size_t pageOfFirst(const ReportRowSet& changed) const {
    for (std::size_t row = 0; row < changed.size(); ++row) {
      if (changed[row]) return pages_.pageOfRow[row];
    }
    return page_;
  }

  void append(const RecordSnapshot& snapshot, const platform::LocalTime& moment) {
    try {
      appendReport(snapshot, moment, log_);
      logFailure_.reset();
    } catch (const WatchFailed& refusal) {
      logFailure_ = refusal.failure();
      if (parts_.display == nullptr) parts_.tellFailure(*logFailure_);
    }
  }

  void savePages() {
    if (parts_.pages == nullptr) return;
    parts_.pages->startOver();
    for (const ScreenModel& page : pages_.pages) parts_.pages->savePage(page);
  }

  void writeText(const RecordSnapshot& snapshot, const platform::LocalTime& moment) {
    if (parts_.text == nullptr) return;
    try {
      writeReportText(snapshot, moment, *parts_.text);
    } catch (const WatchFailed& refusal) {
      ending_ = WatchEnding{std::nullopt, refusal.failure()};
    }
  }

  // The failure the status line tells: a read that keeps failing first,
  // then the log, then the pages.
  std::vector<std::string> status() const {
    if (readFailure_ && schedule_.failurePersists(parts_.timer.now())) return parts_.statusOf(*readFailure_);
    if (logFailure_) return parts_.statusOf(*logFailure_);
    if (std::string fault = parts_.pagesFault(); !fault.empty()) return {std::move(fault)};
    return {};
  }

  void draw() {
    if (parts_.display == nullptr || ending_) return;
    const ScreenModel blank;
    const ScreenModel& page = pages_.pages.empty() ? blank : pages_.pages[page_];
    const std::vector<std::string> lines = status();
    try {
      parts_.display->show(lines.empty() ? page : withStatus(page, lines), false, false);
    } catch (const platform::SystemError&) {
      hungUp();
    }
  }

  // A display that can no longer be drawn on or read has gone away, as a
  // terminal that hangs up.
  void hungUp() {
    ending_ = WatchEnding{platform::TerminationRequest(platform::TerminationRequest::Cause::hangUp), std::nullopt};
  }

  void turn(int step) {
    const auto count = static_cast<int>(pages_.pages.size());
    if (count == 0) return;
    page_ = static_cast<std::size_t>(((static_cast<int>(page_) + step) % count + count) % count);
    draw();
  }

  void act(const KeyEvent& key) {
    switch (key.key) {
      case Key::Enter:
      case Key::Right:
      case Key::PageDown: turn(1); break;
      case Key::Left:
      case Key::PageUp: turn(-1); break;
      case Key::Home: turn(-static_cast<int>(page_)); break;
      case Key::End: turn(static_cast<int>(pages_.pages.size()) - 1 - static_cast<int>(page_)); break;
      case Key::Escape:
      case Key::CtrlC: ending_ = WatchEnding{}; break;
      case Key::Suspend: suspend(); break;
      case Key::Character:
        if (key.code == ' ') turn(1);
        if (key.code == 'q' || key.code == 'Q') ending_ = WatchEnding{};
        break;
      default: break;
    }
  }

  void suspend() {
    try {
      parts_.display->suspend();
    } catch (const platform::SystemError&) {
      hungUp();
      return;
    }
    draw();
  }

  void actOn(const platform::StopRequests& requests) {
    if (requests.termination) {
      ending_ = WatchEnding{requests.termination, std::nullopt};
    } else if (requests.breakRequested) {
      ending_ = WatchEnding{};
    } else if (requests.suspendRequested) {
      if (parts_.display != nullptr) {
        suspend();
      } else {
        parts_.stopRequests->suspendProcess();
      }
    } else if (requests.screenResized) {
      draw();
    }
  }

  // Waits until the next read is due, at most: on the display's keys,
  // acting on them, then looking at the folder watch; without a display, on
  // the folder watch itself. True where the folder changed meanwhile.
  bool waitForChange() {
    const std::optional<milliseconds> due = schedule_.untilDue(parts_.timer.now());
    if (parts_.display == nullptr) {
      if (parts_.stopRequests != nullptr) actOn(parts_.stopRequests->take());
      if (ending_) return false;
      return folder_->waitForChanges(std::min(due.value_or(watchIdleWait), watchIdleWait));
    }
    std::vector<KeyEvent> keys;
    try {
      keys = parts_.display->readKeys(std::min(due.value_or(watchTick), watchTick));
    } catch (const platform::SystemError&) {
      hungUp();
      return false;
    }
    for (const KeyEvent& key : keys) {
      if (!ending_) act(key);
    }
    if (!ending_) actOn(parts_.display->takeStopRequests());
    return !ending_ && folder_->takeChanges();
  }

  const WatchParts& parts_;
  std::optional<platform::FileHandle> gameFolder_;
  WatchSchedule schedule_;
  ReportLog log_;
  std::unique_ptr<platform::FolderWatch> folder_;
  std::string watchedName_;
  std::optional<RecordSnapshot> shown_;
  WatchPages pages_;
  std::size_t page_ = 0;
  std::optional<WatchFailure> readFailure_;
  std::optional<WatchFailure> toldFailure_;
  std::optional<WatchFailure> logFailure_;
  std::optional<WatchEnding> ending_;
};

}  // namespace

WatchEnding runWatch(const WatchParts& parts) { return Watch(parts).run(); }

}  // namespace torvelin
