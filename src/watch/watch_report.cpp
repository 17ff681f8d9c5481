#include "watch/watch_report.h"

#include <algorithm>
#include <bitset>

#include "report/report_run.h"
#include "report/report_row_layout.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

class FrozenClock final : public platform::Clock {
 public:
  explicit FrozenClock(const platform::LocalTime& moment) : moment_(moment) {}
  platform::LocalTime now() override { return moment_; }

 private:
  platform::LocalTime moment_;
};

// The log's side of a run that only lays the pages out: each row's speed is
// worked out as the log works it out, and nothing is kept.
class RowCheckingLog final : public LogChannel {
 public:
  void openLogBlock() override {}
  void writeLogLine(std::string_view) override {}
  void writeLogRow(const ReportRow& row) override { formatLogRow(row); }
  void closeLogBlock() override {}
};

class NoLog final : public LogChannel {
 public:
  void openLogBlock() override {}
  void writeLogLine(std::string_view) override {}
  void writeLogRow(const ReportRow&) override {}
  void closeLogBlock() override {}
};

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
// the prompt is written. The rows are written as the console writes them.
class PageLayout final : public ScreenChannel {
 public:
  PageLayout(const ReportRowSet& marked, WatchPages& laidOut) : marked_(marked), laidOut_(laidOut) {}

  void prepareScreen() override {
    screen_.clear();
    screen_.setColour(15);
  }
  void clearScreen() override { screen_.clear(); }
  void setColour(int colour) override { screen_.setColour(colour); }
  void writeScreenLine(std::string_view text) override {
    screen_.write(text);
    screen_.lineEnd();
  }
  void writeScreenRow(const ReportRow& row) override {
    const std::size_t index = rowsWritten_++;
    laidOut_.pageOfRow.at(index) = laidOut_.pages.size();
    const int colour = screen_.colour();
    if (marked_[index]) screen_.setColour(changedRowColour);
    for (const std::string& line : formatScreenRow(row, screen_.columnAfter(row.driverName))) {
      screen_.write(line);
      screen_.lineEnd();
    }
    screen_.setColour(colour);
  }
  void waitForEnter(std::string_view) override { laidOut_.pages.push_back(screen_); }
  void checkKeyboard() override {}
  void restoreDisplay() override {}

 private:
  const ReportRowSet& marked_;
  WatchPages& laidOut_;
  ScreenModel screen_;
  std::size_t rowsWritten_ = 0;
};

// Another screen channel as the report writes to it, without the prompts.
class WithoutPrompts final : public ScreenChannel {
 public:
  explicit WithoutPrompts(ScreenChannel& shown) : shown_(shown) {}
  void prepareScreen() override { shown_.prepareScreen(); }
  void clearScreen() override { shown_.clearScreen(); }
  void setColour(int colour) override { shown_.setColour(colour); }
  void writeScreenLine(std::string_view text) override { shown_.writeScreenLine(text); }
  void writeScreenRow(const ReportRow& row) override { shown_.writeScreenRow(row); }
  void waitForEnter(std::string_view) override {}
  void checkKeyboard() override {}
  void restoreDisplay() override { shown_.restoreDisplay(); }

 private:
  ScreenChannel& shown_;
};

// "tracks\atlanta" as the path of the game's folder, "tracks/atlanta".
std::string trackPath(std::size_t track) {
  std::string path(trackTable()[track].directory);
  std::ranges::replace(path, '\\', '/');
  return path;
}

std::string recordFilePath(std::size_t track) { return trackPath(track) + "/" + std::string(recordFileName); }

// The track whose row the run was forming: the row label tells it.
std::optional<std::size_t> trackOfRow(const std::optional<int> rowLabel) {
  if (!rowLabel) return std::nullopt;
  for (const ReportSection& section : reportSections) {
    const int position = *rowLabel - section.rowLabelBase;
    if (position >= 1 && position <= static_cast<int>(trackCount)) return static_cast<std::size_t>(position - 1);
  }
  return std::nullopt;
}

// The reader names what failed from where it stood: the track's directory,
// or a name inside it. A lap time that gives no speed names no file: it is
// the row's own.
WatchFailure failureOfRun(const RunFailure& failure, const RunProgress& progress) {
  WatchFailure told{failure.message(), {progress.step, failure.place()}, failure.path()};
  if (const std::optional<std::size_t> track = trackOfRow(progress.rowLabel)) {
    if (told.path.empty() || told.path == recordFileName) {
      told.path = recordFilePath(*track);
    } else if (told.path == "..") {
      told.path = trackPath(*track);
    }
  }
  return told;
}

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

void runOver(RecordFileReader& reader, const platform::LocalTime& moment, ReportOutput output) {
  FrozenClock clock(moment);
  RunProgress progress;
  try {
    runReport(output, reader, clock, progress);
  } catch (const RunFailure& failure) {
    try {
      reader.closeTrackRecordFile();
    } catch (const RunFailure&) {
      // The first failure is the one to tell.
    }
    throw WatchFailed(failureOfRun(failure, progress));
  }
}

void runOver(const RecordSnapshot& snapshot, const platform::LocalTime& moment, ReportOutput output) {
  SnapshotReader reader(snapshot);
  runOver(reader, moment, output);
}

}  // namespace

RecordSnapshot readRecordSnapshot(RecordFileReader& files) {
  RecordSnapshot snapshot;
  FirstReadsKept reader(files, snapshot);
  NoLog log;
  NoScreen screen;
  runOver(reader, platform::LocalTime{}, {log, screen});
  return snapshot;
}

WatchPages layOutPages(const RecordSnapshot& snapshot, const platform::LocalTime& moment,
                       const ReportRowSet& marked) {
  WatchPages laidOut;
  RowCheckingLog log;
  PageLayout screen(marked, laidOut);
  runOver(snapshot, moment, {log, screen});
  return laidOut;
}

void appendReport(const RecordSnapshot& snapshot, const platform::LocalTime& moment, ReportLog& log) {
  NoScreen screen;
  try {
    runOver(snapshot, moment, {log, screen});
  } catch (const WatchFailed&) {
    log.closeAfterFailure();
    throw;
  }
}

void writeReportText(const RecordSnapshot& snapshot, const platform::LocalTime& moment, ScreenChannel& text) {
  NoLog log;
  WithoutPrompts screen(text);
  runOver(snapshot, moment, {log, screen});
  try {
    text.restoreDisplay();
  } catch (const RunFailure& failure) {
    throw WatchFailed(failureOfRun(failure, RunProgress{}));
  }
}

}  // namespace torvelin
