#include "program/failure_stop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/plain_console.h"
#include "support/fake_file_system.h"
#include "report/report_texts.h"
#include "vocabulary/run_failure.h"
#include "support/game_run.h"
#include "support/memory_streams.h"
#include "support/recording_output.h"

namespace torvelin {
namespace {

TEST(FailureLine, NamesTheRowOrSaysThereIsNone) {
  EXPECT_EQ("File not found in line 5 of module TORVELIN at address 0012:ABCD",
            failureLine(message::fileNotFound, 5, "0012:ABCD"));
  EXPECT_EQ("Path/File access error in line No line number in module TORVELIN at address 0012:ABCD",
            failureLine(message::pathFileAccessError, std::nullopt, "0012:ABCD"));
}

}  // namespace
}  // namespace torvelin

namespace torvelin {
namespace {

using testing::FakeFileSystem;
using testing::FileOperation;

using testing::GameRun;
using testing::recordFile;

struct StoppedRun : ::testing::Test, GameRun {};

std::string withoutAddress(const std::string& line) { return line.substr(0, line.size() - 9); }

TEST_F(StoppedRun, CompleteRunLeavesTheReportAndNothingOpen) {
  EXPECT_FALSE(run().termination);
  EXPECT_EQ(63u, logLineCount());
  EXPECT_EQ(0u, files.openFileCount());
  EXPECT_EQ("/", files.currentDirectory());
  EXPECT_TRUE(streams.output.ends_with("Press <enter> to drop to the dull world of DOS..."));
}

TEST_F(StoppedRun, MissingRecordFileNamesItsRowAndLeavesTheTrackDirectoryCurrent) {
  files.failCall(FileOperation::openReadOnly, 16 + 5, platform::ErrorKind::missingFile);
  const RunEnding ending = run();
  EXPECT_EQ("File not found in line 105 of module TORVELIN at address 0201:0103", lastOutputLine());
  ASSERT_TRUE(ending.failure);
  EXPECT_EQ("0201:0103", ending.failure->address);
  EXPECT_EQ("records.txt", ending.failure->path);
  EXPECT_EQ(message::fileNotFound, ending.failure->message);
  EXPECT_EQ("/tracks/dover", files.currentDirectory());
  EXPECT_EQ(19u + 3u + 4u, logLineCount());
  EXPECT_EQ(0u, files.openFileCount());
  EXPECT_EQ(std::string::npos, streams.output.find("Hit any key"));
  // One empty row between the report and the failure line.
  EXPECT_NE(std::string::npos, streams.output.find(" mph\r\n\r\nFile not found in line 105"));
}

TEST_F(StoppedRun, FailuresNameTheirRowsAndEachStepHasItsOwnAddress) {
  struct Case {
    const char* label;
    std::function<void(GameRun&)> arrange;
    std::string expected;
  } cases[] = {
      {"read-only log", [](GameRun& r) { r.files.failCall(FileOperation::openReadWriteLocked, 1, platform::ErrorKind::refused); },
       "Path/File access error in line No line number in module TORVELIN at address "},
      {"eight-line record file",
       [](GameRun& r) {
         r.files.addFile("/tracks/atlanta/records.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
       },
       "Input past end of file in line 1 of module TORVELIN at address "},
      {"zero lap time for the last track record",
       [](GameRun& r) { r.files.addFile("/tracks/watglen/records.txt", recordFile("40000", "50000", "0")); },
       "Division by zero in line 1016 of module TORVELIN at address "},
      {"input ends at the second pause", [](GameRun& r) { r.streams.inputLines = {""}; },
       "Input past end of file in line 116 of module TORVELIN at address "},
      {"row block cannot be opened",
       [](GameRun& r) { r.files.failCall(FileOperation::openReadWriteLocked, 3, platform::ErrorKind::refused); },
       "Path/File access error in line 1 of module TORVELIN at address "},
  };
  std::set<std::string> addresses;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameRun fresh;
    c.arrange(fresh);
    fresh.run();
    const std::string line = fresh.lastOutputLine();
    EXPECT_EQ(c.expected, withoutAddress(line));
    addresses.insert(line.substr(line.size() - 9));
    EXPECT_EQ(0u, fresh.files.openFileCount());
  }
  EXPECT_EQ(std::size(cases), addresses.size());
}

TEST_F(StoppedRun, FailureInsideABlockKeepsWhatTheBlockHadWritten) {
  // The first row's lap time has no digits: the log block is open, empty.
  files.addFile("/tracks/atlanta/records.txt", recordFile("none"));
  run();
  EXPECT_EQ("Division by zero in line 1 of module TORVELIN at address ", withoutAddress(lastOutputLine()));
  EXPECT_EQ(3u, logLineCount());
  EXPECT_EQ(0u, files.openFileCount());
}

// A console that stands for a terminal on both streams and records what
// the stop asks of it.
class TerminalStandIn : public Console {
 public:
  std::vector<std::string> calls;
  int breakAtCheck = 0;  // the check, counted from 1, that finds Break; 0 for none
  int checks = 0;
  std::optional<platform::TerminationRequest> terminationAtNextCheck;
  std::optional<platform::TerminationRequest> terminationAtKey;
  bool interactive = true;

  void prepareScreen() override {}
  void clearScreen() override {}
  void setColour(int) override {}
  void writeScreenLine(std::string_view) override {}
  void writeScreenRow(const ReportRow&) override {}
  void waitForEnter(std::string_view) override {}
  void checkKeyboard() override {
    if (++checks == breakAtCheck) throw RunBreak();
    if (terminationAtNextCheck) throw RunTerminated(*terminationAtNextCheck);
  }
  void restoreDisplay() override { calls.push_back("restoreDisplay"); }
  void writeStopText(std::string_view text) override { calls.push_back(std::string(text)); }
  void writeStopLineEnd() override { calls.push_back("line end"); }
  bool isInteractive() const override { return interactive; }
  void discardTypeAhead() override { calls.push_back("discard"); }
  void waitForKeyPress() override {
    calls.push_back("key");
    if (terminationAtKey) throw RunTerminated(*terminationAtKey);
  }
  void writeAfterRestore(std::string_view line) override { calls.push_back("after restore: " + std::string(line)); }
  void showScreen(const ScreenModel& screen) override {
    screen_ = screen;
    calls.push_back("screen: " + screen.rowText(1));
  }
  const ScreenModel& screen() const override { return screen_; }

 private:
  ScreenModel screen_;
};

// Notes each page kept among the console's calls.
struct PageNotes final : PageSink {
  std::vector<std::string>& calls;
  explicit PageNotes(std::vector<std::string>& c) : calls(c) {}
  void savePage(const ScreenModel&) noexcept override { calls.push_back("page"); }
};

TEST(BreakStop, WritesBreakAtTheCursorThenWaitsForAKeyAndRestores) {
  FakeFileSystem files;
  TerminalStandIn console;
  ReportLog log(files);
  testing::MemoryRecords records;
  testing::SequenceClock clock;
  // Break while the first header block is open, at the check after its
  // first line (clear, prepare, open, line): its pending text is kept.
  console.breakAtCheck = 5;
  PageNotes pages(console.calls);
  const RunEnding ending = runWithFailureStop({console, log, records, clock, &pages});
  EXPECT_FALSE(ending.termination);
  // The page is kept once every text of the stop is on the screen.
  EXPECT_EQ(std::vector<std::string>({"discard", "*Break*", "line end", "Hit any key to return to system",
                                      "page", "discard", "key", "line end", "restoreDisplay"}),
            console.calls);
  EXPECT_EQ(std::string(asteriskLine) + "\r\n", files.fileBytes("/torvelin.txt"));
  EXPECT_EQ(0u, files.openFileCount());
}

// Without a key wait the stop's text would vanish with the display (the
// alternate screen): it is written once more after the display is back.
TEST(FailureStop, WithoutAKeyWaitTheFailureLineIsShownAgainAfterTheRestore) {
  FakeFileSystem files;
  TerminalStandIn console;
  console.interactive = false;
  ReportLog log(files);
  testing::MemoryRecords records;
  records.onRead = [](std::string_view) { throw RunFailure(message::fileNotFound, FailurePlace::openRecordFile); };
  testing::SequenceClock clock;
  runWithFailureStop({console, log, records, clock});
  ASSERT_EQ(5u, console.calls.size());
  EXPECT_EQ("line end", console.calls[0]);
  EXPECT_EQ("File not found in line 1 of module TORVELIN at address ", withoutAddress(console.calls[1]));
  EXPECT_EQ("line end", console.calls[2]);
  EXPECT_EQ("restoreDisplay", console.calls[3]);
  EXPECT_EQ("after restore: " + console.calls[1], console.calls[4]);

  // A complete run writes nothing on the way out.
  TerminalStandIn complete;
  complete.interactive = false;
  FakeFileSystem gameFiles;
  ReportLog gameLog(gameFiles);
  testing::MemoryRecords fine;
  runWithFailureStop({complete, gameLog, fine, clock});
  EXPECT_EQ(std::vector<std::string>({"restoreDisplay"}), complete.calls);
}

using Cause = platform::TerminationRequest::Cause;

// After a failure's key, its words: a page of their own and a key of their
// own. Not after Break, which the player chose, nor after a request to end.
TEST(FailureWords, FollowTheFailuresKeyWaitAsAPageWithAKeyOfTheirOwn) {
  ScreenModel words;
  words.write("Path not found: /game/tracks/atlanta");
  std::vector<std::string> askedFor;
  const auto wordsOf = [&](const StoppedBy& failure) {
    askedFor.push_back(failure.address + " " + failure.path);
    return words;
  };
  const auto failAtFirstTrack = [](std::string_view) {
    throw RunFailure(message::pathNotFound, FailurePlace::enterTrackDirectory, "tracks/atlanta");
  };
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    bool failure;
    int breakAtCheck;
    std::optional<platform::TerminationRequest> terminationAtKey;
    bool interactive;
    Calls callsAfterTheLine;
    bool wordsShown;
  } cases[] = {
      {"a failure", true, 0, std::nullopt, true,
       Calls{"line end", "Hit any key to return to system", "page", "discard", "key", "line end",
             "screen: Path not found: /game/tracks/atlanta", "page", "discard", "key", "restoreDisplay"},
       true},
      {"Break", false, 5, std::nullopt, true,
       Calls{"*Break*", "line end", "Hit any key to return to system", "page", "discard", "key", "line end",
             "restoreDisplay"},
       false},
      {"a request to end at the failure's key", true, 0, platform::TerminationRequest(Cause::hangUp), true,
       Calls{"line end", "Hit any key to return to system", "page", "discard", "key", "restoreDisplay"}, false},
      {"no key wait", true, 0, std::nullopt, false,
       Calls{"page", "restoreDisplay", "after restore: " + failureLine(message::pathNotFound, 1, "0201:0102")},
       false},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    askedFor.clear();
    FakeFileSystem files;
    TerminalStandIn console;
    console.breakAtCheck = example.breakAtCheck;
    console.terminationAtKey = example.terminationAtKey;
    console.interactive = example.interactive;
    ReportLog log(files);
    testing::MemoryRecords records;
    if (example.failure) records.onRead = failAtFirstTrack;
    testing::SequenceClock clock;
    PageNotes pages(console.calls);
    RunParts parts{console, log, records, clock, &pages};
    parts.failureWords = wordsOf;
    const RunEnding ending = runWithFailureStop(parts);
    EXPECT_EQ(example.wordsShown, ending.failureWordsShown);
    // The words are made where the console can show them, while the run is
    // where it failed.
    EXPECT_EQ(example.failure && example.interactive ? Calls{"0201:0102 tracks/atlanta"} : Calls{}, askedFor);
    const auto line = std::ranges::find_if(console.calls, [](const std::string& call) {
      return call.starts_with("Path not found in line 1") || call == "discard";
    });
    ASSERT_NE(console.calls.end(), line);
    EXPECT_EQ(example.callsAfterTheLine, Calls(line + (example.failure ? 2 : 1), console.calls.end()));
    EXPECT_EQ(0u, files.openFileCount());
  }
}


TEST(TerminationStop, ClosesTheFilesRestoresAndReportsTheRequest) {
  FakeFileSystem files;
  TerminalStandIn console;
  ReportLog log(files);
  testing::MemoryRecords records;
  testing::SequenceClock clock;
  console.terminationAtNextCheck = platform::TerminationRequest(Cause::terminate, 15);
  PageNotes pages(console.calls);  // a termination writes nothing: no page
  const RunEnding ending = runWithFailureStop({console, log, records, clock, &pages});
  ASSERT_TRUE(ending.termination);
  EXPECT_EQ(Cause::terminate, ending.termination->cause());
  EXPECT_EQ(15, ending.termination->platformCode());
  EXPECT_EQ(std::vector<std::string>({"restoreDisplay"}), console.calls);
}

TEST(TerminationStop, ARequestDuringTheKeyWaitStillEndsTheProgramByIt) {
  FakeFileSystem files;
  TerminalStandIn console;
  ReportLog log(files);
  testing::MemoryRecords records;
  records.onRead = [](std::string_view) { throw RunFailure(message::fileNotFound, FailurePlace::openRecordFile); };
  testing::SequenceClock clock;
  console.terminationAtKey = platform::TerminationRequest(Cause::hangUp);
  const RunEnding ending = runWithFailureStop({console, log, records, clock});
  ASSERT_TRUE(ending.termination);
  EXPECT_EQ(Cause::hangUp, ending.termination->cause());
  EXPECT_EQ("restoreDisplay", console.calls.back());
}

}  // namespace
}  // namespace torvelin
