#include "watch/watch_report.h"

#include <algorithm>
#include <bitset>
#include <functional>
#include <string>

#include "console/report_screen.h"
#include "data/current_records.h"
#include "report/report_row_layout.h"
#include "report/report_run.h"

namespace torvelin {
namespace {

class FrozenClock final : public platform::Clock {
 public:
  explicit FrozenClock(const platform::LocalTime& moment) : moment_(moment) {}
  platform::LocalTime now() override { return moment_; }

 private:
  platform::LocalTime moment_;
};

// The log's side of a run that does not append: each row's speed is worked
// out as the log works it out, and nothing is kept.
class RowCheckingLog final : public LogChannel {
 public:
  void openLogBlock() override {}
  void writeLogLine(std::string_view) override {}
  void writeLogRow(const ReportRow& row) override { formatLogRow(row); }
  void closeLogBlock() override {}
};

// The log as one block for the whole run: opened with the run's first
// block and closed once the run is over.
class OneBlock final : public LogChannel {
 public:
  explicit OneBlock(ReportLog& log) : log_(log) {}
  void openLogBlock() override {
    if (open_) return;
    log_.openLogBlock();
    open_ = true;
    log_.endCutLine();
  }
  void writeLogLine(std::string_view text) override { log_.writeLogLine(text); }
  void writeLogRow(const ReportRow& row) override { log_.writeLogRow(row); }
  void closeLogBlock() override {}
  void closeAfterFailure() noexcept override { log_.closeAfterFailure(); }

 private:
  ReportLog& log_;
  bool open_ = false;
};

// The watch's line in place of the report's `line`: its own closing note.
std::string_view watchLine(std::string_view line, const ClosingNote& note) {
  for (std::size_t index = 0; index < closingNote.size(); ++index) {
    if (line == closingNote[index]) return note[index];
  }
  return line;
}

// The screen's side of a run that only appends.
class NoScreen final : public ScreenChannel {
 public:
  void prepareScreen() override {}
  void clearScreen() override {}
  void setColour(int) override {}
  void writeScreenLine(std::string_view) override {}
  void writeScreenRow(const ReportRow&) override {}
  void waitForEnter(std::string_view) override {}
  void checkKeyboard() override {}
  void restoreDisplay() override {}
};

// The screen as the console draws it, kept as a page at each prompt before
// the prompt is written. A row is marked where its track's file, read by
// now, differs from the one shown before in what the row shows.
class PageLayout final : public ScreenChannel {
 public:
  PageLayout(const std::optional<RecordSnapshot>& shown, const RecordSnapshot& reading, WatchPages& laidOut,
             const ClosingNote& note)
      : shown_(shown), reading_(reading), laidOut_(laidOut), note_(note) {}

  void prepareScreen() override { startReportScreen(screen_); }
  void clearScreen() override { screen_.clear(); }
  void setColour(int colour) override { screen_.setColour(colour); }
  void writeScreenLine(std::string_view text) override {
    screen_.write(watchLine(text, note_));
    screen_.lineEnd();
  }
  void writeScreenRow(const ReportRow& row) override {
    const std::size_t index = rowsWritten_++;
    const std::size_t track = index % trackCount;
    const bool marked = shown_ && rowChanged(shown_->files[track], reading_.files[track],
                                             reportSections.at(index / trackCount));
    if (marked && !laidOut_.firstMarkedPage) laidOut_.firstMarkedPage = laidOut_.pages.size();
    const int colour = screen_.colour();
    if (marked) screen_.setColour(changedRowColour);
    drawReportRow(screen_, row);
    if (marked) sayWhatItWas(index);
    screen_.setColour(colour);
  }
  void waitForEnter(std::string_view) override { laidOut_.pages.push_back(screen_); }
  void checkKeyboard() override {}
  void restoreDisplay() override {}

 private:
  // Right of a changed row's speed, on its last line, the speed it had
  // before: the change told in words as well as in colour.
  void sayWhatItWas(std::size_t index) {
    if (!shownSpeeds_) shownSpeeds_ = speedsOf(*shown_);
    const std::string& was = (*shownSpeeds_)[index];
    if (was.empty()) return;
    constexpr int firstColumn = 67;  // after the row's 66 characters
    constexpr std::size_t room = screenColumns - firstColumn;  // the last column stays free
    std::string said = " was " + was;
    if (said.size() > room) said = " " + was.substr(0, room - 1);
    const int row = screen_.row();
    const int column = screen_.column();
    screen_.moveCursor(row - 1, firstColumn);
    screen_.write(said);
    screen_.moveCursor(row, column);
  }

  // Each row's speed as the report prints it, by reportRowIndex; empty where
  // none can be worked out.
  static std::array<std::string, reportRowCount> speedsOf(const RecordSnapshot& snapshot) {
    std::array<std::string, reportRowCount> speeds;
    try {
      SnapshotReader reader(snapshot);
      for (const CurrentRecord& record : readCurrentRecords(reader)) {
        speeds[reportRowIndex(static_cast<std::size_t>(record.section), record.position)] = record.mph;
      }
    } catch (const TrackRecordsFailure&) {
      // A file the report could not read before shows no speed it had.
    }
    return speeds;
  }

  const std::optional<RecordSnapshot>& shown_;
  const RecordSnapshot& reading_;
  WatchPages& laidOut_;
  const ClosingNote& note_;
  std::optional<std::array<std::string, reportRowCount>> shownSpeeds_;
  ScreenModel screen_;
  std::size_t rowsWritten_ = 0;
};

// Another screen channel as the report writes to it, without the prompts.
class WithoutPrompts final : public ScreenChannel {
 public:
  WithoutPrompts(ScreenChannel& shown, const ClosingNote& note) : shown_(shown), note_(note) {}
  void prepareScreen() override { shown_.prepareScreen(); }
  void clearScreen() override { shown_.clearScreen(); }
  void setColour(int colour) override { shown_.setColour(colour); }
  void writeScreenLine(std::string_view text) override { shown_.writeScreenLine(watchLine(text, note_)); }
  void writeScreenRow(const ReportRow& row) override { shown_.writeScreenRow(row); }
  void waitForEnter(std::string_view) override {}
  void checkKeyboard() override {}
  void restoreDisplay() override { shown_.restoreDisplay(); }

 private:
  ScreenChannel& shown_;
  const ClosingNote& note_;
};

// Each track's record file read through `files` the first time the report
// asks for it, and kept in `snapshot` for the sections after.
class FirstReadsKept final : public RecordFileReader {
 public:
  FirstReadsKept(RecordFileReader& files, RecordSnapshot& snapshot) : files_(files), snapshot_(snapshot) {}
  TrackRecordFile readTrackRecordFile(std::string_view directory, const platform::StopCheck& stopCheck) override {
    const std::size_t track = trackIndexOf(directory);
    if (!read_[track]) {
      snapshot_.files[track] = files_.readTrackRecordFile(directory, stopCheck);
      read_[track] = true;
    }
    return snapshot_.files[track];
  }
  void closeTrackRecordFile() override { files_.closeTrackRecordFile(); }

 private:
  RecordFileReader& files_;
  RecordSnapshot& snapshot_;
  std::bitset<trackCount> read_;
};

// "tracks\atlanta" as the path of the game's folder, "tracks/atlanta".
std::string trackPath(std::size_t track) {
  std::string path(trackTable()[track].directory);
  std::ranges::replace(path, '\\', '/');
  return path;
}

// The track whose row the run was forming: the row label tells it.
std::optional<std::size_t> trackOfRow(const std::optional<int> rowLabel) {
  if (!rowLabel) return std::nullopt;
  for (const ReportSection& section : reportSections) {
    const int position = *rowLabel - section.rowLabelBase;
    if (position >= 1 && position <= static_cast<int>(trackCount)) return static_cast<std::size_t>(position - 1);
  }
  return std::nullopt;
}

// The run names what failed from where it stood: the track's directory, or
// a name inside it. A lap time that gives no speed names no file: it is the
// row's own. The watch names each from the game's folder.
StoppedBy stoppedInWatch(const RunFailure& failure, const RunProgress& progress) {
  StoppedBy stopped = stoppedBy(failure, progress);
  if (const std::optional<std::size_t> track = trackOfRow(progress.rowLabel)) {
    if (stopped.path.empty() || stopped.path == recordFileName) {
      stopped.path = trackPath(*track) + "/" + std::string(recordFileName);
    } else if (stopped.path == "..") {
      stopped.path = trackPath(*track);
    }
  }
  return stopped;
}

// The report's run over `reader` onto `output`, its screen given back at the
// end. The one place the watch catches a run's failure.
// `finish` runs last, as the run's own last step.
std::optional<StoppedBy> runOver(RecordFileReader& reader, const platform::LocalTime& moment, ReportOutput output,
                                 const std::function<void()>& finish = [] {}) {
  FrozenClock clock(moment);
  RunProgress progress;
  try {
    runReport(output, reader, clock, progress);
    output.screen.restoreDisplay();
    finish();
  } catch (const RunFailure& failure) {
    closeOpenFiles(output.log, reader);
    return stoppedInWatch(failure, progress);
  }
  return std::nullopt;
}

}  // namespace

RecordsRead readRecords(RecordFileReader& files, const platform::LocalTime& moment,
                        const std::optional<RecordSnapshot>& shown, const ClosingNote& note) {
  RecordsRead read;
  FirstReadsKept reader(files, read.snapshot);
  RowCheckingLog log;
  PageLayout screen(shown, read.snapshot, read.pages, note);
  read.failure = runOver(reader, moment, {log, screen});
  return read;
}

std::optional<StoppedBy> appendReport(const RecordSnapshot& snapshot, const platform::LocalTime& moment,
                                      ReportLog& log) {
  SnapshotReader reader(snapshot);
  OneBlock whole(log);
  NoScreen screen;
  return runOver(reader, moment, {whole, screen}, [&log] { log.closeLogBlock(); });
}

std::optional<StoppedBy> writeReportText(const RecordSnapshot& snapshot, const platform::LocalTime& moment,
                                         ScreenChannel& text, const ClosingNote& note) {
  SnapshotReader reader(snapshot);
  RowCheckingLog log;
  WithoutPrompts screen(text, note);
  return runOver(reader, moment, {log, screen});
}

}  // namespace torvelin
