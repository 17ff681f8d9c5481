#include "watch/watch_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/watch_scenario.h"
#include "vocabulary/display_colours.h"
#include "watch/watch_status.h"
#include "watch/watch_text.h"

namespace torvelin {
namespace {

using testing::FileOperation;
using testing::GameRun;
using testing::recordFile;
using testing::recordPath;
using testing::WatchScenario;
using std::chrono::milliseconds;

constexpr KeyEvent quit{Key::Character, 'q'};

platform::StopRequests breakRequest() {
  platform::StopRequests requests;
  requests.breakRequested = true;
  return requests;
}

platform::StopRequests suspendRequest() {
  platform::StopRequests requests;
  requests.suspendRequested = true;
  return requests;
}

// The record files that differ from the scenario's first ones, by track.
using GameState = std::map<int, std::string>;

// What a run of the report appends to an empty log on `state` at `moment`.
std::string runAppends(const GameState& state, const platform::LocalTime& moment) {
  GameRun run;
  for (const auto& [position, bytes] : state) run.files.addFile(recordPath(position), bytes);
  run.clock.readings = {moment, moment};
  run.run();
  return run.logBytes();
}

// The log's reports, each of the 63 lines a report of one-line rows has.
std::vector<std::string> reportsIn(const std::string& log) {
  std::vector<std::string> reports;
  std::size_t begin = 0;
  while (begin < log.size()) {
    std::size_t end = begin;
    for (int line = 0; line < 63 && end != std::string::npos; ++line) end = log.find('\n', end) + 1;
    reports.push_back(log.substr(begin, end - begin));
    begin = end;
  }
  return reports;
}

// The moment a report's first header gives: "... as of 05-01-2026 20:00:04".
platform::LocalTime momentOf(const std::string& report) {
  const std::size_t at = report.find(" as of ") + 7;
  const auto number = [&](std::size_t from, std::size_t length) { return std::stoi(report.substr(at + from, length)); };
  return {number(6, 4), number(0, 2), number(3, 2), number(11, 2), number(14, 2), number(17, 2), 0};
}

std::string screenText(const ScreenModel& screen) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) text += screen.rowText(row) + "\n";
  return text;
}

bool marksARow(const ScreenModel& screen) {
  for (int row = 1; row <= screenRows; ++row) {
    if (screen.cell(row, 1).colour == changedRowColour) return true;
  }
  return false;
}

// When the first screen with a row marked was shown after `time`.
milliseconds firstMarkedAfter(const WatchScenario& game, milliseconds time) {
  for (const auto& [when, screen] : game.shown) {
    if (when > time && marksARow(screen)) return when;
  }
  return milliseconds::max();
}

TEST(Watch, AStandInGameWritingInPiecesGetsOneReportForEachWholeStateAsARunWouldAppendIt) {
  WatchScenario game;
  const std::string atlanta39 = recordFile("39000");
  // Pieces a fraction of a second apart: the folder is never quiet between.
  game.write(milliseconds(2000), 1, atlanta39.substr(0, 40));
  game.write(milliseconds(2400), 1, atlanta39);
  game.write(milliseconds(2800), 2, recordFile("38500").substr(0, 75));
  game.write(milliseconds(3200), 2, recordFile("38500"));
  game.write(milliseconds(8000), 1, recordFile("38000").substr(0, 20));
  game.write(milliseconds(8300), 1, recordFile("38000"));
  // A pause longer than the quiet time: the file read then is not whole.
  game.write(milliseconds(12000), 1, recordFile("37000").substr(0, 60));
  game.write(milliseconds(14500), 1, recordFile("37000"));
  game.press(milliseconds(20000), quit);

  const WatchEnding ending = game.watchOnScreen();
  EXPECT_FALSE(ending.termination);

  const std::vector<GameState> states = {
      {},
      {{1, atlanta39}, {2, recordFile("38500")}},
      {{1, recordFile("38000")}, {2, recordFile("38500")}},
      {{1, recordFile("37000")}, {2, recordFile("38500")}},
  };
  const std::vector<std::string> reports = reportsIn(game.logBytes());
  ASSERT_EQ(states.size(), reports.size());
  for (std::size_t index = 0; index < reports.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(runAppends(states[index], momentOf(reports[index])), reports[index]);
  }
  // Each change is shown, its rows marked, once the folder has been quiet a
  // second and within a second and a half of the last write.
  for (const long long written : {3200, 8300, 14500}) {
    const milliseconds shownAt = firstMarkedAfter(game, milliseconds(written));
    EXPECT_GE(shownAt, milliseconds(written + 1000));
    EXPECT_LE(shownAt, milliseconds(written + 1500));
  }
  EXPECT_EQ(0u, game.files.openFileCount());
}

// A game that pauses longer than the quiet time inside its file: what it
// had written by then is never logged. A state that nothing tells whole is
// shown at once and logged once it has stayed so, or once the next one shows
// it was no state of the game's.
TEST(Watch, AFileCaughtHalfWrittenIsNeverLogged) {
  const auto renamed = [](std::string file) {
    return file.replace(file.find("OPPNM Opponent"), 14, "OPPNM Ward_Burtell");
  };
  const std::string before = recordFile("40000");
  const std::string nameOnly = renamed(before);
  const std::string faster = renamed(recordFile("39000"));
  const std::string cutInName = nameOnly.substr(0, nameOnly.size() - 11);  // "... OPPNM War"
  // Written over in place: the new lap time, then the old bytes after it.
  const std::size_t races = faster.find("RACES");
  const std::string overwritten = faster.substr(0, races) + before.substr(races);
  const auto withoutLastLineEnd = [](const std::string& file) { return file.substr(0, file.size() - 2); };
  struct Case {
    const char* label;
    std::string initial;                // Atlanta's file before
    std::vector<std::string> pieces;    // written 1.5 s apart from 2 s on
    std::vector<std::string> logged;    // Atlanta's states in the log after the start's
    // Without line ends to tell, a half name is shown meanwhile.
    bool halfNameShown = false;
  } cases[] = {
      {"written afresh, a pause inside the last line", before, {cutInName, nameOnly}, {nameOnly}},
      {"written afresh without a last line end, a pause inside it", withoutLastLineEnd(before),
       {cutInName, withoutLastLineEnd(nameOnly)}, {withoutLastLineEnd(nameOnly)}, true},
      {"written in place, a pause after the lap time", before, {overwritten, faster}, {faster}},
      {"written in place and left so", before, {overwritten}, {overwritten}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WatchScenario game;
    game.files.addFile(recordPath(1), c.initial);
    milliseconds written{0};
    for (const std::string& piece : c.pieces) {
      written = milliseconds(written.count() == 0 ? 2000 : written.count() + 1500);
      game.write(written, 1, piece);
    }
    game.press(milliseconds(20000), quit);
    game.watchOnScreen();
    const std::vector<std::string> reports = reportsIn(game.logBytes());
    ASSERT_EQ(1 + c.logged.size(), reports.size());
    EXPECT_EQ(runAppends({{1, c.initial}}, momentOf(reports[0])), reports[0]);
    for (std::size_t index = 0; index < c.logged.size(); ++index) {
      EXPECT_EQ(runAppends({{1, c.logged[index]}}, momentOf(reports[index + 1])), reports[index + 1]);
    }
    // A half name is never shown; the game's last state is, at once.
    for (const auto& [when, screen] : game.shown) {
      if (!c.halfNameShown) {
        EXPECT_EQ(std::string::npos, screenText(screen).find("War ")) << when.count();
      }
    }
    EXPECT_LE(firstMarkedAfter(game, written), written + milliseconds(1500));
  }
}

TEST(Watch, WaitsOutTheQuietTimeItIsGivenAfterAChange) {
  WatchScenario game;
  game.write(milliseconds(2000), 1, recordFile("39000").substr(0, 40));
  game.write(milliseconds(2100), 1, recordFile("39000"));
  game.press(milliseconds(6000), quit);
  WatchTiming timing;
  timing.quiet = milliseconds(250);
  game.watchOnScreen(timing);

  const std::vector<std::string> reports = reportsIn(game.logBytes());
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(runAppends({{1, recordFile("39000")}}, momentOf(reports[1])), reports[1]);
  const milliseconds shownAt = firstMarkedAfter(game, milliseconds(2100));
  EXPECT_GE(shownAt, milliseconds(2100 + 250));
  EXPECT_LE(shownAt, milliseconds(2100 + 750));
}

TEST(Watch, ARewriteThatChangesNothingTheReportShowsAppendsNothing) {
  WatchScenario game;
  game.write(milliseconds(2000), 1, recordFile("40000"));
  std::string raced = recordFile("40000");
  raced.replace(raced.find("RACES 1"), 7, "RACES 9");
  game.write(milliseconds(5000), 2, raced);
  game.at(milliseconds(8000), [] {});  // a change told with nothing changed
  game.press(milliseconds(12000), quit);
  game.watchOnScreen();
  EXPECT_EQ(1u, reportsIn(game.logBytes()).size());
}

TEST(Watch, AFileMadeUnreadableShowsOnTheStatusLineUntilItReadsAgain) {
  WatchScenario game;
  game.at(milliseconds(2000), [&game] {
    game.files.failPath(FileOperation::openReadOnly, "/" + recordPath(5), platform::ErrorKind::refused);
  });
  game.at(milliseconds(10000), [&game] { game.files.clearFaults(); });
  game.press(milliseconds(14000), quit);
  game.watchOnScreen();

  const std::string failing = screenText(game.shownAt(milliseconds(6000)));
  EXPECT_NE(std::string::npos, failing.find("tracks/dover/records.txt: Path/File access error\n0201:0103: "))
      << failing;
  EXPECT_NE(std::string::npos, failing.find("What to check: File not found: the track's directory"));
  // The page stays the last one read whole, under the status.
  EXPECT_NE(std::string::npos, failing.find("Best Player Lap Speeds"));
  const ScreenModel& screen = game.shownAt(milliseconds(6000));
  int statusRow = 1;
  while (!screen.rowText(statusRow).starts_with("tracks/dover")) ++statusRow;
  EXPECT_EQ(statusColour, screen.cell(statusRow, 1).colour);
  EXPECT_EQ(statusGuideColour, screen.cell(statusRow + 1, 1).colour);

  // Told only once it persists, and gone once the file reads again.
  EXPECT_EQ(std::string::npos, screenText(game.shownAt(milliseconds(3500))).find("tracks/dover"));
  EXPECT_EQ(std::string::npos, screenText(game.shownAt(milliseconds(13000))).find("tracks/dover"));
  EXPECT_EQ(1u, reportsIn(game.logBytes()).size());
  EXPECT_EQ("/", game.files.currentDirectory());
}

TEST(Watch, TheChangedRowsAreMarkedAndTheirPageShown) {
  WatchScenario game;
  game.write(milliseconds(2000), 7, recordFile("40000", "48000"));
  game.write(milliseconds(8000), 8, recordFile("39000"));
  game.press(milliseconds(12000), quit);
  game.watchOnScreen();

  const ScreenModel& opponents = game.shownAt(milliseconds(4000));
  EXPECT_TRUE(opponents.rowText(2).starts_with("Best Opponent Lap Speeds as of 05-01-2026 20:00:03"));
  for (int position = 1; position <= 16; ++position) {
    const int expected = position == 7 ? changedRowColour : colours::lightGrey;
    EXPECT_EQ(expected, opponents.cell(3 + position, 1).colour) << position;
  }
  // The next change marks only its own rows.
  const ScreenModel& players = game.shownAt(milliseconds(10000));
  EXPECT_TRUE(players.rowText(2).starts_with("Best Player Lap Speeds"));
  EXPECT_EQ(changedRowColour, players.cell(3 + 8, 1).colour);
  EXPECT_EQ(colours::lightGrey, players.cell(3 + 7, 1).colour);
}

TEST(Watch, KeysTurnThePagesAndEndTheWatch) {
  struct Case {
    std::string name;
    std::vector<KeyEvent> keys;
    std::string lastPageHeader;
  };
  const KeyEvent space{Key::Character, ' '};
  const std::vector<Case> cases = {
      {"Enter, Right, Page Down and Space turn to the next section, round from the last",
       {{Key::Enter}, {Key::Right}, {Key::PageDown}, space}, "Best Opponent"},
      {"Left and Page Up turn back, round from the first", {{Key::Left}, {Key::Left}, {Key::PageUp}}, "Best Player"},
      {"Home and End", {{Key::End}}, "Track Records"},
      {"other keys do nothing", {{Key::Up}, {Key::Tab}, {Key::Character, 'x'}}, "Best Player"},
  };
  for (const Case& c : cases) {
    for (const KeyEvent& ending : {quit, KeyEvent{Key::Character, 'Q'}, KeyEvent{Key::Escape}, KeyEvent{Key::CtrlC}}) {
      SCOPED_TRACE(c.name);
      WatchScenario game;
      long long at = 1000;
      for (const KeyEvent& key : c.keys) game.press(milliseconds(at += 100), key);
      game.press(milliseconds(at += 100), ending);
      const WatchEnding ended = game.watchOnScreen();
      EXPECT_FALSE(ended.termination);
      EXPECT_TRUE(game.shown.back().second.rowText(2).starts_with(c.lastPageHeader));
      EXPECT_EQ(milliseconds(at), game.now());
    }
  }
}

TEST(Watch, RequestsEndTheWatchAsTheyEndARun) {
  WatchScenario terminated;
  const platform::TerminationRequest hangUp(platform::TerminationRequest::Cause::hangUp);
  terminated.request(milliseconds(3000), platform::StopRequests{false, false, false, hangUp});
  EXPECT_EQ(hangUp.cause(), terminated.watchOnScreen().termination->cause());

  WatchScenario broken;
  broken.request(milliseconds(3000), breakRequest());
  EXPECT_FALSE(broken.watchOnScreen().termination);

  WatchScenario suspended;
  suspended.request(milliseconds(3000), suspendRequest());
  suspended.press(milliseconds(4000), quit);
  suspended.watchOnScreen();
  EXPECT_EQ(1, suspended.suspends);
}

TEST(Watch, TheStartAppendsOnlyWhatTheLogDoesNotEndWithAndNoLogAppendsNothing) {
  WatchScenario again;
  again.files.addFile("torvelin.txt", runAppends({}, {2026, 4, 30, 18, 0, 0, 0}));
  again.press(milliseconds(3000), quit);
  again.watchOnScreen();
  EXPECT_EQ(1u, reportsIn(again.logBytes()).size());

  // Names holding LF CR LF, with a row, a line of asterisks and a header
  // between: the log's last report is still read as the one it is.
  WatchScenario forged;
  std::string forgedFile = recordFile("40000");
  forgedFile.replace(forgedFile.find("Player_One"), 10,
                     "X\n\r\nForged                Bristol International Raceway   999.9 mph\n\r\nY");
  forgedFile.replace(forgedFile.find("OPPNM Opponent") + 6, 8,
                     "X\n\r\n" + std::string(66, '*') + "\n\r\nBest Player Lap Speeds as of 01-01-2031 00:00:00");
  forged.files.addFile(recordPath(1), forgedFile);
  const std::string forgedLog = runAppends({{1, forgedFile}}, {2026, 4, 30, 18, 0, 0, 0});
  forged.files.addFile("torvelin.txt", forgedLog);
  forged.press(milliseconds(3000), quit);
  forged.watchOnScreen();
  EXPECT_EQ(forgedLog, forged.logBytes());

  WatchScenario changed;
  changed.files.addFile("torvelin.txt", runAppends({{3, recordFile("41000")}}, {2026, 4, 30, 18, 0, 0, 0}));
  changed.press(milliseconds(3000), quit);
  changed.watchOnScreen();
  EXPECT_EQ(2u, reportsIn(changed.logBytes()).size());

  WatchScenario looking;
  looking.write(milliseconds(2000), 1, recordFile("39000"));
  looking.press(milliseconds(6000), quit);
  runWatch(looking.parts(), *looking.screen(), {});
  EXPECT_FALSE(looking.files.exists("/torvelin.txt"));
  EXPECT_TRUE(marksARow(looking.shownAt(milliseconds(5000))));
}

// The watch as text on `streams`, the log kept, its failures told to `told`.
WatchEnding watchAsText(WatchScenario& game, testing::MemoryStreams& streams, std::vector<StoppedBy>& told) {
  WatchText text(std::make_unique<PlainConsole>(streams), game, [&told](const WatchStatus& status) {
    if (status.failure) told.push_back(*status.failure);
  });
  WatchLog log(game.files, game.loggerLock());
  WatchKeeper* const keepers[] = {&log};
  return runWatch(game.parts(), text, keepers);
}

TEST(Watch, AsTextEachChangeWritesTheReportsText) {
  WatchScenario game;
  game.write(milliseconds(2000), 1, recordFile("39000"));
  game.write(milliseconds(5000), 1, recordFile("39000"));
  game.request(milliseconds(9000), breakRequest());
  testing::MemoryStreams streams;
  std::vector<StoppedBy> told;
  EXPECT_FALSE(watchAsText(game, streams, told).termination);
  EXPECT_TRUE(game.shown.empty());
  EXPECT_TRUE(told.empty());

  // The text of each report: the start's and the change's.
  const std::vector<std::string> reports = reportsIn(game.logBytes());
  ASSERT_EQ(2u, reports.size());
  std::string expected;
  for (const std::string& report : reports) {
    GameRun run;
    if (&report != &reports.front()) run.files.addFile(recordPath(1), recordFile("39000"));
    testing::MemoryStreams runStreams;
    PlainConsole runText(runStreams);
    TrackRecordReader reader(run.files);
    const platform::LocalTime moment = momentOf(report);
    EXPECT_FALSE(writeReportText(readRecords(reader, moment, std::nullopt, loggingWatchNote).snapshot, moment,
                                 runText, loggingWatchNote));
    expected += runStreams.output;
  }
  EXPECT_EQ(expected, streams.output);
}

TEST(Watch, AsTextAFailureThatPersistsIsToldOnce) {
  WatchScenario game;
  game.at(milliseconds(2000), [&game] { game.files.addFile(recordPath(4), "TRKNM Cut\r\n"); });
  game.write(milliseconds(20000), 4, recordFile("40000"));
  game.request(milliseconds(30000), breakRequest());
  testing::MemoryStreams streams;
  std::vector<StoppedBy> told;
  watchAsText(game, streams, told);
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ("tracks/darlingt/records.txt", told.front().path);
  EXPECT_EQ("0201:0105", told.front().address);
  EXPECT_EQ(1u, reportsIn(game.logBytes()).size());
}

TEST(Watch, AsTextStandardOutputThatRefusesEndsTheWatchWithTheChangeKept) {
  WatchScenario game;
  game.write(milliseconds(2000), 1, recordFile("39000"));
  game.request(milliseconds(60000), breakRequest());
  testing::MemoryStreams streams;
  std::vector<StoppedBy> told;
  game.at(milliseconds(1500), [&streams] { streams.refuseWrites = true; }, false);
  const WatchEnding ending = watchAsText(game, streams, told);
  EXPECT_TRUE(ending.outputRefused);
  EXPECT_FALSE(ending.termination);
  EXPECT_EQ(2u, reportsIn(game.logBytes()).size());
  EXPECT_LT(game.now(), milliseconds(60000));
}

// A log that refuses the reports for a while: the failure is the status,
// the watch goes on, and once the log takes them again every report kept
// meanwhile is appended whole, in order, with no change to bring it. What a
// full disk cut stays; the whole report follows on a line of its own.
TEST(Watch, AReportTheLogRefusedIsAppendedWholeOnceItTakesIt) {
  struct Case {
    const char* label;
    std::function<void(testing::FakeFileSystem&)> fault;
    std::string failure;  // the status line's words meanwhile
    std::size_t cut;      // the bytes of the first report the fault let through
  } cases[] = {
      {"a read-only log",
       [](testing::FakeFileSystem& files) { files.failPath(FileOperation::createFile, "/torvelin.txt", platform::ErrorKind::refused); },
       "torvelin.txt: Path/File access error\n0101:0203: ", 0},
      {"a full disk",
       [](testing::FakeFileSystem& files) {
         files.shortenWrite(1, 100);
         for (int write = 2; write <= 4; ++write) files.shortenWrite(write, 0);
       },
       "torvelin.txt: Disk full", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WatchScenario game;
    c.fault(game.files);
    game.write(milliseconds(2000), 1, recordFile("39000"));
    game.at(milliseconds(4500), [&game] { game.files.clearFaults(); }, false);
    game.press(milliseconds(9000), quit);
    game.watchOnScreen();
    EXPECT_NE(std::string::npos, screenText(game.shownAt(milliseconds(3500))).find(c.failure));
    const std::string shownLater = screenText(game.shownAt(milliseconds(6500)));
    EXPECT_EQ(std::string::npos, shownLater.find(c.failure));
    EXPECT_NE(std::string::npos, shownLater.find("torvelin.txt is whole again"));

    const std::string log = game.logBytes();
    const std::string cut = c.cut == 0 ? "" : log.substr(0, c.cut) + "\r\n";
    ASSERT_TRUE(log.starts_with(cut));
    const std::vector<std::string> reports = reportsIn(log.substr(cut.size()));
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(runAppends({}, momentOf(reports[0])), reports[0]);
    EXPECT_TRUE(reports[0].starts_with(log.substr(0, c.cut)));
    EXPECT_EQ(runAppends({{1, recordFile("39000")}}, momentOf(reports[1])), reports[1]);
    EXPECT_EQ(0u, game.files.openFileCount());
  }
}

// A second watch of a folder only shows, and says so; once the first ends,
// it logs, from the records as they are then.
TEST(Watch, ASecondWatchOnlyShowsUntilTheFirstEnds) {
  WatchScenario game;
  game.anotherWatchLogs = true;
  game.write(milliseconds(2000), 1, recordFile("39000"));
  game.at(milliseconds(5000), [&game] { game.anotherWatchLogs = false; }, false);
  game.write(milliseconds(8000), 2, recordFile("39000"));
  game.press(milliseconds(16000), quit);
  game.watchOnScreen();
  EXPECT_NE(std::string::npos,
            screenText(game.shownAt(milliseconds(4000))).find("another watch logs this folder: this one only shows"));
  EXPECT_NE(std::string::npos, screenText(game.shownAt(milliseconds(7000))).find("this watch logs now"));
  // The watch that logged appended nothing here: the records as this one
  // showed them when it took over come first, then each change.
  const std::vector<std::string> reports = reportsIn(game.logBytes());
  ASSERT_EQ(3u, reports.size());
  EXPECT_EQ(runAppends({}, momentOf(reports[0])), reports[0]);
  EXPECT_EQ(runAppends({{1, recordFile("39000")}}, momentOf(reports[1])), reports[1]);
  EXPECT_EQ(runAppends({{1, recordFile("39000")}, {2, recordFile("39000")}}, momentOf(reports[2])), reports[2]);
}

TEST(Watch, EachChangeGoesToEveryKeeperAndAKeepersNoticeIsTheStatus) {
  struct CountedPages final : WatchKeeper {
    std::vector<std::string> kept;
    std::string notice;
    void keep(const WatchChange& change) override {
      kept.push_back(change.atStart ? "start" : "change");
      for (const ScreenModel& page : change.pages.pages) kept.push_back(page.rowText(2));
    }
    WatchStatus status() const override { return {std::nullopt, notice}; }
    bool behind() const override { return false; }
    void catchUp() override {}
  };
  WatchScenario game;
  CountedPages pages;
  game.write(milliseconds(2000), 1, recordFile("39000"));
  game.write(milliseconds(5000), 1, recordFile("39000"));  // nothing changed: not kept again
  game.at(milliseconds(7000), [&pages] { pages.notice = "the pages' folder is gone"; }, false);
  game.write(milliseconds(8000), 2, recordFile("39000"));
  game.press(milliseconds(12000), quit);
  WatchLog log(game.files, game.loggerLock());
  WatchKeeper* const keepers[] = {&log, &pages};
  runWatch(game.parts(), *game.screen(), keepers);
  ASSERT_EQ(12u, pages.kept.size());
  for (std::size_t round = 0; round < 3; ++round) {
    EXPECT_EQ(round == 0 ? "start" : "change", pages.kept[round * 4]);
    EXPECT_TRUE(pages.kept[round * 4 + 1].starts_with("Best Player"));
    EXPECT_TRUE(pages.kept[round * 4 + 3].starts_with("Track Records"));
  }
  EXPECT_EQ(3u, reportsIn(game.logBytes()).size());
  EXPECT_EQ(std::string::npos, screenText(game.shownAt(milliseconds(6000))).find("the pages' folder is gone"));
  EXPECT_NE(std::string::npos, screenText(game.shownAt(milliseconds(11000))).find("the pages' folder is gone"));
}

}  // namespace
}  // namespace torvelin
