/*
 * Checks that the watch shows, writes and logs what a run of the game program does, apart from the
 * prompts, the closing note and the marked rows. The tests for pages, text, log and failures set
 * up one scenario twice, carry it out once as a run and once through the watch's functions on a
 * second GameRun, and compare the results. The last two tests compare snapshots taken before and
 * after record files are replaced, so the order of snapshotOf and addFile decides what counts as a
 * change.
 */
#include "watch/watch_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/plain_console.h"
#include "program/failure_stop.h"
#include "support/game_run.h"
#include "support/watch_scenario.h"
#include "watch/last_change.h"

namespace torvelin {
namespace {

using testing::FileOperation;
using testing::GameRun;
using testing::recordFile;
using testing::recordPath;

// One fixed time feeds the run's clock and the watch's read alike, so the clock cannot make their
// outputs differ.
const platform::LocalTime moment{2026, 5, 1, 20, 15, 30, 0};

// The state in shown is the one that rows are compared with. The reader lives only for this call,
// so a test that counts open files afterwards sees what is left once the reader is gone.
RecordsRead readOf(GameRun& game, const std::optional<RecordSnapshot>& shown = std::nullopt) {
  TrackRecordReader reader(game.files);
  return readRecords(reader, moment, shown, loggingWatchNote);
}

// The failure of the read is not looked at, so this suits only record files that can be read
// whole.
RecordSnapshot snapshotOf(GameRun& game) { return readOf(game).snapshot; }

// The screen at each prompt of a run, as --save-pages saves it.
struct KeptPages final : PageSink {
  std::vector<ScreenModel> pages;
  // Keeps a copy, so whatever is drawn after this prompt cannot alter a page already kept.
  void savePage(const ScreenModel& screen) noexcept override { pages.push_back(screen); }
};

TEST(WatchReport, ThePagesAreTheRunsWithoutThePromptsAndTheMarkedRowsInTheirColour) {
  GameRun run;
  run.files.addFile(recordPath(2), recordFile("41000", "52000"));
  KeptPages kept;
  PlainConsole console(run.streams, PlainConsole::Display::Text, nullptr, &kept);
  run.clock.readings = {moment, moment};
  runWithFailureStop({console, run.log, run.records, run.clock});
  ASSERT_EQ(3u, kept.pages.size());

  // Only the opponent's best lap at Bristol changed since the state shown.
  GameRun watched;
  watched.files.addFile(recordPath(2), recordFile("41000"));
  const RecordSnapshot before = snapshotOf(watched);
  // The snapshot has to be taken before this line puts a new file at the same path. Taken after
  // it, the snapshot would already hold the 52000 and no row would be marked.
  watched.files.addFile(recordPath(2), recordFile("41000", "52000"));
  const RecordsRead read = readOf(watched, before);
  ASSERT_FALSE(read.failure);
  const WatchPages& laidOut = read.pages;
  ASSERT_EQ(3u, laidOut.pages.size());
  // Pages count from zero, so 1 is the second page, the one with the opponents' laps. Measured
  // against the state just read, no row differs and there is no first marked page.
  EXPECT_EQ(1u, laidOut.firstMarkedPage);
  EXPECT_FALSE(readOf(watched, read.snapshot).pages.firstMarkedPage);

  for (std::size_t page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    const ScreenModel& shown = laidOut.pages[page];
    const ScreenModel& ran = kept.pages[page];
    for (int row = 1; row <= screenRows; ++row) {
      SCOPED_TRACE(row);
      const std::string ranText = ran.rowText(row);
      // The prompt's row stays in the watch's page as an empty one, so the other rows keep their
      // numbers and can be compared one to one.
      if (ranText.starts_with("Press <enter>")) {
        EXPECT_EQ("", shown.rowText(row));
        continue;
      }
      // The note is the watch's own, in the run's place and colour.
      std::string expectedText = ranText;
      for (std::size_t line = 0; line < closingNote.size(); ++line) {
        // Lines are swapped by index, and only where the whole row equals the run's line.
        if (expectedText == closingNote[line]) expectedText = loggingWatchNote[line];
      }
      const bool markedRow = page == 1 && ranText.find("Bristol") != std::string::npos;
      // A changed row says, right of its speed, the speed it had.
      if (markedRow) expectedText += " was 40.41601";
      EXPECT_EQ(expectedText, shown.rowText(row));
      for (int column = 1; column <= screenColumns; ++column) {
        // Colour is not compared where the code is 0. In the marked row the other cells must all
        // have the change colour, the added "was" text included.
        if (shown.cell(row, column).code == 0) continue;
        EXPECT_EQ(markedRow ? changedRowColour : ran.cell(row, column).colour, shown.cell(row, column).colour);
      }
    }
  }
}

// The watch's own note says what is true of its log, on each page and in
// the text, where the run's says its results were appended.
TEST(WatchReport, TheTextIsTheRedirectedRunsWithoutThePromptsAndWithTheWatchsNote) {
  GameRun run;
  run.clock.readings = {moment, moment};
  run.run();
  std::string runs = run.streams.output;
  // Each find starts from the beginning again, so the second pass meets the second pause prompt
  // once the first is erased. A pause prompt goes together with its line break, the final one
  // without.
  for (const std::string_view prompt : {pausePrompt, pausePrompt, finalPrompt}) {
    std::string shown(prompt);
    if (prompt == pausePrompt) shown += "\r\n";
    const std::size_t at = runs.find(shown);
    // Stops the test here, because erase would throw on npos.
    ASSERT_NE(std::string::npos, at);
    runs.erase(at, shown.size());
  }

  for (const ClosingNote& note : {loggingWatchNote, showingWatchNote}) {
    std::string expected = runs;
    for (std::size_t line = 0; line < note.size(); ++line) {
      const std::size_t at = expected.find(closingNote[line]);
      ASSERT_NE(std::string::npos, at);
      expected.replace(at, closingNote[line].size(), note[line]);
    }
    // Output gathers in a GameRun's streams, so each note gets a fresh one. What writeReportText
    // returns is a failure, so false means the text went out, and the log must stay empty
    // meanwhile.
    GameRun watched;
    EXPECT_FALSE(writeReportText(snapshotOf(watched), moment, watched.console, note));
    EXPECT_EQ(expected, watched.streams.output);
    EXPECT_EQ("", watched.logBytes());

    TrackRecordReader reader(watched.files);
    const ScreenModel lastPage = readRecords(reader, moment, std::nullopt, note).pages.pages.back();
    std::string lastPageText;
    for (int row = 1; row <= screenRows; ++row) lastPageText += lastPage.rowText(row) + "\n";
    EXPECT_NE(std::string::npos, lastPageText.find(note[0]));
    EXPECT_EQ(std::string::npos, lastPageText.find(closingNote[0]));
  }
}

TEST(WatchReport, TheLogGetsWhatARunAppendsInOnePiece) {
  const std::string earlier = "an earlier report\r\n";
  GameRun run;
  // Both logs start with the same text, so the comparison also covers how the watch treats what is
  // already there.
  run.files.addFile("torvelin.txt", earlier);
  run.clock.readings = {moment, moment};
  run.run();

  GameRun watched;
  watched.files.addFile("torvelin.txt", earlier);
  EXPECT_FALSE(appendReport(snapshotOf(watched), moment, watched.log));
  EXPECT_EQ(run.logBytes(), watched.logBytes());
  // In one piece, under the log's lock all along.
  EXPECT_EQ(1, std::ranges::count(watched.files.calls(), testing::FileOperation::openReadWriteLocked,
                                  &testing::FakeFileCall::operation));
}

// Each failure at the address a run stops at, with the file that failed
// named from the game's folder.
TEST(WatchReport, FailuresAreTheRunsOwn) {
  // The fault is a function so that it can be set up alike on two separate games. The path is the
  // one the watch must name, without the leading slash that failPath takes.
  struct Case {
    std::string name;
    std::function<void(GameRun&)> fault;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"a record file missing",
       [](GameRun& game) {
         game.files.failPath(FileOperation::openReadOnly, "/" + recordPath(5), platform::ErrorKind::missingFile);
       },
       "tracks/dover/records.txt"},
      {"a record file that cannot be read",
       [](GameRun& game) {
         game.files.failPath(FileOperation::read, "/" + recordPath(5), platform::ErrorKind::refused);
       },
       "tracks/dover/records.txt"},
      {"a record file cut short", [](GameRun& game) { game.files.addFile(recordPath(5), "TRKNM Dale\r\nTRKTM 1\r\n"); },
       "tracks/dover/records.txt"},
      {"a track directory that cannot be entered",
       [](GameRun& game) {
         game.files.failPath(FileOperation::changeDirectory, "/tracks/dover", platform::ErrorKind::refused);
       },
       "tracks/dover"},
      {"a lap time of zero", [](GameRun& game) { game.files.addFile(recordPath(5), recordFile("0")); },
       "tracks/dover/records.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run;
    c.fault(run);
    const RunEnding ending = run.run();
    // The failure is read through the optional below, so the test cannot go on without one.
    ASSERT_TRUE(ending.failure);

    GameRun watched;
    c.fault(watched);
    const std::optional<StoppedBy> failure = readOf(watched).failure;
    ASSERT_TRUE(failure);
    EXPECT_EQ(ending.failure->address, failure->address);
    EXPECT_EQ(ending.failure->message, failure->message);
    EXPECT_EQ(c.path, failure->path);
    // A read that stops halfway must have closed its files too.
    EXPECT_EQ(0u, watched.files.openFileCount());
  }
}

TEST(WatchReport, ChangedRowsAreThoseWhoseTimeOrNameTheReportShowsDiffer) {
  GameRun game;
  const RecordSnapshot before = snapshotOf(game);
  game.files.addFile(recordPath(3), recordFile("40000", "49000"));
  std::string renamed = recordFile("40000");
  // 13 is the length of the name replaced. The time stays at 40000, so the name alone has to mark
  // the row.
  renamed.replace(renamed.find("Record_Holder"), 13, "Other_Holder");
  game.files.addFile(recordPath(16), renamed);
  // Lines the report does not show change nothing.
  std::string raced = recordFile("40000");
  raced.replace(raced.find("RACES 1"), 7, "RACES 2");
  game.files.addFile(recordPath(7), raced);

  // Rows are numbered list by list, as list * trackCount + track, both from zero. The opponent's
  // lap of recordPath(3) is list 1, track 2, and the renamed holder of recordPath(16) is list 2,
  // track 15.
  ReportRowSet expected;
  expected[1 * trackCount + 2] = true;
  expected[2 * trackCount + 15] = true;
  EXPECT_EQ(expected, changedRows(before, snapshotOf(game)));
}

// The stream's line: each changed row from what to what, and nothing where
// nothing the report shows changed.
TEST(LastChange, SaysEachChangedRowFromWhatToWhat) {
  GameRun game;
  const RecordSnapshot before = snapshotOf(game);
  std::string renamed = recordFile("40000", "49000");
  renamed.replace(renamed.find("OPPNM Opponent"), 14, "OPPNM J\x81rgen_M\x81ller");
  game.files.addFile(recordPath(1), recordFile("39000"));
  game.files.addFile(recordPath(2), renamed);
  const RecordSnapshot after = snapshotOf(game);
  // Speed goes inversely with time: 140.123 * 40000 / 39000 gives 143.7159, and 40.41601 * 50000 /
  // 49000 gives 41.24083. The earlier name is added only where the name changed, so the Atlanta
  // line has none.
  const std::string text = lastChangeText(lastChangeLines(before, after));
  EXPECT_EQ(
      "Best player lap speeds  Atlanta Motor Speedway  Player One  140.123 \u2192 143.7159 mph (+3.5929)\n"
      "Best opponent lap speeds  Bristol International Raceway  J\u00fcrgen M\u00fcller (after Opponent)  "
      "40.41601 \u2192 41.24083 mph (+0.82482)\n",
      text);
  EXPECT_TRUE(lastChangeLines(after, after).empty());
}

}  // namespace
}  // namespace torvelin
