#include "report/report_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_texts.h"
#include "vocabulary/run_failure.h"
#include "support/recording_output.h"

namespace torvelin {
namespace {

using testing::MemoryRecords;
using testing::RecordingOutput;
using testing::SequenceClock;

struct RunFixture : ::testing::Test {
  RecordingOutput output;
  MemoryRecords records;
  SequenceClock clock;
  RunProgress progress;

  RunFixture() { records.journal = &output.calls; }
  void run() { runReport(output.channels(), records, clock, progress); }

  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const std::string& step : output.steps()) {
      if (step.starts_with("writeLogLine ")) lines.push_back(step.substr(13));
      if (step.starts_with("writeLogRow ")) lines.push_back("row " + step.substr(12));
    }
    return lines;
  }
  std::ptrdiff_t count(std::string_view call) const {
    return std::count(output.calls.begin(), output.calls.end(), call);
  }
};

std::string row(std::string_view name, std::size_t track, std::string_view time) {
  return std::string(name) + "|" + std::string(trackTable()[track].displayName) + "|" + std::string(time);
}

TEST_F(RunFixture, CompleteRunLogsSixtyThreeLinesInFiftyThreeBlocksAndShowsThreePages) {
  run();
  EXPECT_EQ(53, count("openLogBlock"));
  EXPECT_EQ(53, count("closeLogBlock"));
  EXPECT_EQ(48, count("closeRecord"));
  EXPECT_EQ(3, count("clearScreen"));
  EXPECT_EQ(1, count("prepareScreen"));
  EXPECT_EQ(0, count("restoreDisplay"));  // the program's end does that, not the run

  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(63u, lines.size());
  const std::string header1 = "Best Player Lap Speeds as of 03-09-2026 07:05:09";
  const std::string header2 = "Best Opponent Lap Speeds as of 03-09-2026 07:05:09";
  const std::string header3 = "Track Records         NOTE: These are NOT updated by the game.";
  EXPECT_EQ(std::string(asteriskLine), lines[0]);
  EXPECT_EQ(header1, lines[1]);
  EXPECT_EQ("", lines[2]);
  EXPECT_EQ("row " + row("atlanta 3", 0, "40000"), lines[3]);
  EXPECT_EQ("row " + row("watglen 3", 15, "40000"), lines[18]);
  EXPECT_EQ(std::string(dashLine), lines[19]);
  EXPECT_EQ(header2, lines[20]);
  EXPECT_EQ("", lines[21]);
  EXPECT_EQ("row " + row("atlanta 9", 0, "50000"), lines[22]);
  EXPECT_EQ(std::string(dashLine), lines[38]);
  EXPECT_EQ(header3, lines[39]);
  EXPECT_EQ("", lines[40]);
  EXPECT_EQ("row " + row("atlanta 1", 0, "31123"), lines[41]);
  EXPECT_EQ("row " + row("watglen 1", 15, "31123"), lines[56]);
  EXPECT_EQ(std::string(asteriskLine), lines[57]);
  for (std::size_t i = 0; i < bannerLines.size(); ++i) EXPECT_EQ(std::string(bannerLines[i]), lines[58 + i]);
  EXPECT_EQ("", lines[62]);
}

TEST_F(RunFixture, KeyboardIsCheckedBeforeEveryStep) {
  run();
  for (std::size_t i = 0; i < output.calls.size(); ++i) {
    if (output.calls[i] == "checkKeyboard" || output.calls[i] == "closeRecord") {
      if (output.calls[i] == "closeRecord") {
        ASSERT_GT(i, 0u);
        EXPECT_EQ("checkKeyboard", output.calls[i - 1]);
      }
      continue;
    }
    ASSERT_GT(i, 0u);
    EXPECT_EQ("checkKeyboard", output.calls[i - 1]) << "before " << output.calls[i] << " at " << i;
  }
}

TEST_F(RunFixture, RowsTakeEachSectionsLinesAndCleanTheName) {
  TrackRecordFile file;
  file.lines = {"NAME1 Track_Record_Holder", "TIME2 29000", "NAME3 Player__One", "TIME4 30000",
                "", "", "", "TIME8 31000", "short"};
  records.files["tracks\\bristol"] = file;
  run();
  const std::vector<std::string> lines = logLines();
  EXPECT_EQ("row " + row("Player  One", 1, "30000"), lines[4]);
  EXPECT_EQ("row " + row("", 1, "31000"), lines[23]);  // a name line of six characters or fewer
  EXPECT_EQ("row " + row("Track Record Holder", 1, "29000"), lines[42]);
}

TEST_F(RunFixture, EachHeaderLineReadsTheClockWhenItIsWritten) {
  // Log header, then screen header: the clock passes a second and midnight.
  clock.readings = {{2026, 3, 9, 23, 59, 58, 40}, {2026, 3, 9, 23, 59, 58, 40},
                    {2026, 3, 9, 23, 59, 59, 60}, {2026, 3, 9, 23, 59, 59, 60},
                    {2026, 3, 10, 0, 0, 1, 0}, {2026, 3, 10, 0, 0, 1, 0}};
  run();
  const std::vector<std::string> steps = output.steps();
  EXPECT_EQ("writeLogLine Best Player Lap Speeds as of 03-09-2026 23:59:58", steps[4]);
  EXPECT_EQ("writeScreenLine Best Player Lap Speeds as of 03-09-2026 24:00:00", steps[10]);
  EXPECT_NE(std::find(steps.begin(), steps.end(),
                      "writeLogLine Best Opponent Lap Speeds as of 03-10-2026 00:00:01"),
            steps.end());
}

TEST_F(RunFixture, FailureEndsTheRunAtOnceAndNamesTheRow) {
  int reads = 0;
  records.onRead = [&reads](std::string_view directory) {
    if (directory == "tracks\\dover" && ++reads == 2) throw RunFailure(message::fileNotFound, FailurePlace::openRecordFile);
  };
  EXPECT_THROW(run(), RunFailure);
  EXPECT_EQ(105, progress.rowLabel);
  const std::vector<std::string> lines = logLines();
  // The whole first section, the second one's header block and four rows.
  ASSERT_EQ(19u + 3u + 4u, lines.size());
  EXPECT_EQ("row " + row("darlingt 9", 3, "50000"), lines.back());
  EXPECT_EQ("read tracks\\dover", output.steps().back());
}

// A run stopped at a step: the row it names, and what it had logged and
// shown by then. Each row is in the log before it is shown, so a stopped
// run never showed a row that the log lacks; a section's rows are all
// logged before its pause, the next section's header only after it.
TEST_F(RunFixture, AStoppedRunNamesTheLastRowBegunAndHasLoggedEveryRowShown) {
  struct Case {
    std::string failingCall;
    int occurrence;
    std::optional<int> label;
    std::size_t loggedLines, shownRows;
  } cases[] = {
      {"prepareScreen", 1, std::nullopt, 0, 0},
      {"openLogBlock", 1, std::nullopt, 0, 0},  // the first header block
      {"openLogBlock", 2, 1, 3, 0},             // the first row's block
      {"writeScreenRow " + row("atlanta 3", 0, "40000"), 1, 1, 4, 0},
      {"waitForEnter " + std::string(pausePrompt), 1, 16, 19, 16},
      {"writeScreenRow " + row("atlanta 9", 0, "50000"), 1, 101, 23, 16},
      {"waitForEnter " + std::string(pausePrompt), 2, 116, 38, 32},
      {"writeLogRow " + row("watglen 1", 15, "31123"), 1, 1016, 56, 47},
      {"waitForEnter " + std::string(finalPrompt), 1, 1016, 63, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingCall + " #" + std::to_string(c.occurrence));
    RecordingOutput failing;
    MemoryRecords memory;
    RunProgress where;
    int seen = 0;
    failing.onCall = [&](const std::string& call) {
      if (call == c.failingCall && ++seen == c.occurrence) throw RunFailure(message::overflow, FailurePlace::lapTimeExponentTooLarge);
    };
    EXPECT_THROW(runReport(failing.channels(), memory, clock, where), RunFailure);
    EXPECT_EQ(c.label, where.rowLabel);
    std::vector<std::string> done = failing.steps();
    ASSERT_FALSE(done.empty());
    ASSERT_EQ(c.failingCall, done.back());
    done.pop_back();  // the step that failed did not happen
    const auto stepsBeginning = [&done](std::string_view prefix) {
      return std::count_if(done.begin(), done.end(), [prefix](const std::string& step) { return step.starts_with(prefix); });
    };
    EXPECT_EQ(c.loggedLines, static_cast<std::size_t>(stepsBeginning("writeLogLine ") + stepsBeginning("writeLogRow ")));
    EXPECT_EQ(c.shownRows, static_cast<std::size_t>(stepsBeginning("writeScreenRow ")));
  }
}

}  // namespace
}  // namespace torvelin
