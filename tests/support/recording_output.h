#pragma once
// Test doubles for the report run: an output that records every call, record
// files served from memory, and a clock that reads a fixed sequence.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/clock.h"
#include "records/track_record_file.h"
#include "report/report_output.h"

namespace torvelin::testing {

// Both channels in one, so that the calls to each are recorded in one order.
class RecordingOutput : public LogChannel, public ScreenChannel {
 public:
  std::vector<std::string> calls;
  std::function<void(const std::string& call)> onCall;  // may throw to fail a step

  void openLogBlock() override { record("openLogBlock"); }
  void writeLogLine(std::string_view text) override { record("writeLogLine " + std::string(text)); }
  void writeLogRow(const ReportRow& row) override { record("writeLogRow " + describe(row)); }
  void closeLogBlock() override { record("closeLogBlock"); }
  void prepareScreen() override { record("prepareScreen"); }
  void clearScreen() override { record("clearScreen"); }
  void setColour(int colour) override { record("setColour " + std::to_string(colour)); }
  void writeScreenLine(std::string_view text) override { record("writeScreenLine " + std::string(text)); }
  void writeScreenRow(const ReportRow& row) override { record("writeScreenRow " + describe(row)); }
  void waitForEnter(std::string_view prompt) override { record("waitForEnter " + std::string(prompt)); }
  void checkKeyboard() override { record("checkKeyboard"); }
  void restoreDisplay() override { record("restoreDisplay"); }

  ReportOutput channels() { return {*this, *this}; }

  static std::string describe(const ReportRow& row) {
    return row.driverName + "|" + std::string(row.track->displayName) + "|" + row.lapTimeText;
  }

  // The calls without the keyboard checks between them.
  std::vector<std::string> steps() const {
    std::vector<std::string> result;
    for (const std::string& call : calls) {
      if (call != "checkKeyboard") result.push_back(call);
    }
    return result;
  }

 protected:
  void record(std::string call) {
    calls.push_back(call);
    if (onCall) onCall(call);
  }
};

// Serves each track directory's nine lines; the lines name the track so a
// test can tell which file a row came from.
class MemoryRecords : public RecordFileReader {
 public:
  std::vector<std::string>* journal = nullptr;  // read/close calls go here too
  std::map<std::string, TrackRecordFile, std::less<>> files;
  std::function<void(std::string_view directory)> onRead;  // may throw

  static TrackRecordFile standardFile(std::string_view directory) {
    TrackRecordFile file;
    const std::string shortName(directory.substr(directory.find('\\') + 1));
    for (std::size_t i = 0; i < recordLineCount; ++i) {
      file.lines[i] = "Line" + std::to_string(i + 1) + " " + shortName + "_" + std::to_string(i + 1);
    }
    file.lines[1] = "Time2 31123";
    file.lines[3] = "Time4 40000";
    file.lines[7] = "Time8 50000";
    return file;
  }

  TrackRecordFile readTrackRecordFile(std::string_view directory,
                                      const platform::StopCheck& stopCheck) override {
    stopCheck();
    if (journal) journal->push_back("read " + std::string(directory));
    if (onRead) onRead(directory);
    open = true;
    auto found = files.find(directory);
    return found != files.end() ? found->second : standardFile(directory);
  }

  void closeTrackRecordFile() override {
    if (journal) journal->push_back("closeRecord");
    open = false;
  }

  bool open = false;
};

class SequenceClock : public platform::Clock {
 public:
  std::deque<platform::LocalTime> readings;
  platform::LocalTime last{2026, 3, 9, 7, 5, 9, 0};

  platform::LocalTime now() override {
    if (!readings.empty()) {
      last = readings.front();
      readings.pop_front();
    }
    return last;
  }
};

}  // namespace torvelin::testing
