#include "program/failure_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_line/build_features.h"
#include "report/failure_guide.h"
#include "support/fake_file_system.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using testing::FakeFileSystem;

const std::string separator = buildForWindows ? "\\" : "/";

std::string spelled(std::string path) {
  for (char& c : path) {
    if (c == '/') c = separator[0];
  }
  return path;
}

// The screen's rows as text, the blank ones included, without row 30.
std::vector<std::string> rowsOf(const ScreenModel& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= windowRows; ++row) rows.push_back(screen.rowText(row));
  return rows;
}

std::string joined(const std::vector<std::string>& rows, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t row = from; row < to; ++row) text += (text.empty() ? "" : " ") + rows[row];
  return text;
}

// The folder the run was in names the file or folder that failed whole; a
// folder started elsewhere, with no tracks in it, is told as such, and
// where the game's folder can be told from there, it is named: the folder
// above a tracks folder, or the one folder inside that holds tracks.
TEST(FailureScene, NamesWhatFailedWholeAndTheGameFolderOfAFolderWithoutTracks) {
  struct Case {
    const char* name;
    std::vector<std::string> directories;
    std::string current;
    StoppedBy failure;
    std::string path;
    bool noTracksHere;
    bool inTracksFolder = false;
    std::string gameFolder = "";
  } cases[] = {
      {"no tracks folder", {"/game", "/game/notes"}, "/game", {message::pathNotFound, "0201:0102", "tracks/atlanta"},
       "/game/tracks/atlanta", true},
      {"a track's folder missing, TRACKS in capitals", {"/game/TRACKS"}, "/game",
       {message::pathNotFound, "0201:0102", "tracks/atlanta"}, "/game/tracks/atlanta", false},
      {"a folder that may not be entered", {"/game"}, "/game",
       {message::pathFileAccessError, "0201:0102", "tracks/atlanta"}, "/game/tracks/atlanta", false},
      {"a record file", {"/game/tracks/dover"}, "/game/tracks/dover",
       {message::fileNotFound, "0201:0103", "records.txt"}, "/game/tracks/dover/records.txt", false},
      {"the way back up", {"/game/tracks/dover"}, "/game/tracks/dover",
       {message::pathNotFound, "0201:0108", ".."}, "/game/tracks", false},
      {"no file", {"/game"}, "/game", {message::divisionByZero, "0207:0301", ""}, "", false},
      {"the tracks folder", {"/NASCAR/Tracks/atlanta", "/NASCAR/Tracks/dover"}, "/NASCAR/Tracks",
       {message::pathNotFound, "0201:0102", "tracks/atlanta"}, "/NASCAR/Tracks/tracks/atlanta", true, true,
       "/NASCAR"},
      {"the game folder's parent", {"/games/NASCAR/TRACKS", "/games/other"}, "/games",
       {message::pathNotFound, "0201:0102", "tracks/atlanta"}, "/games/tracks/atlanta", true, false,
       "/games" + spelled("/NASCAR")},
      {"a parent of two games", {"/games/one/tracks", "/games/two/tracks"}, "/games",
       {message::pathNotFound, "0201:0102", "tracks/atlanta"}, "/games/tracks/atlanta", true},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    FakeFileSystem files;
    for (const std::string& directory : example.directories) files.addDirectory(directory);
    files.changeDirectory(example.current);
    const FailureScene scene = sceneOfFailure("racer", posixTerminalWords, example.failure, files, false);
    // The fake's folder is spelt with slashes on every system; what follows
    // it is spelt as the system does.
    const std::string path = example.path.starts_with(example.current)
                                 ? example.current + spelled(example.path.substr(example.current.size()))
                                 : example.path;
    EXPECT_EQ(path, scene.path);
    EXPECT_EQ(example.current, scene.folder);
    EXPECT_EQ(example.noTracksHere, scene.noTracksHere);
    EXPECT_EQ(example.inTracksFolder, scene.inTracksFolder);
    EXPECT_EQ(example.gameFolder, scene.gameFolder);
    EXPECT_EQ("", scene.createdLog);
  }
}

// The words name the game's folder where they can, and say of the log this
// run created that it may be deleted.
TEST(FailureWordsScreen, NamesTheGameFolderAndTheLogTheRunCreated) {
  const std::string program = buildForWindows ? "racer.exe" : "racer";
  const struct {
    const char* name;
    std::vector<std::string> directories;
    std::string current;
    std::vector<std::string> says;
  } cases[] = {
      {"the tracks folder", {"/NASCAR/tracks/atlanta"}, "/NASCAR/tracks",
       {"The folder " + program + " ran in is the game's TRACKS folder itself:", "/NASCAR/tracks", "The game's folder is the one above it:", "/NASCAR"}},
      {"the parent", {"/games/NASCAR/tracks"}, "/games",
       {"The folder " + program + " ran in holds no TRACKS folder:", "/games", "The one folder inside it that holds TRACKS is the game's folder:",
        "/games" + spelled("/NASCAR")}},
  };
  for (const auto& [name, directories, current, says] : cases) {
    SCOPED_TRACE(name);
    FakeFileSystem files;
    for (const std::string& directory : directories) files.addDirectory(directory);
    files.changeDirectory(current);
    const FailureScene scene = sceneOfFailure(
        "racer", posixTerminalWords, {message::pathNotFound, "0201:0102", "tracks/atlanta"}, files, true);
    const std::vector<std::string> rows = rowsOf(failureWordsScreen(scene));
    const auto toDo = std::ranges::find(rows, "What to do");
    ASSERT_NE(rows.end(), toDo);
    for (std::size_t line = 0; line < says.size(); ++line) EXPECT_EQ(says[line], *(toDo + 1 + static_cast<std::ptrdiff_t>(line)));
    EXPECT_TRUE((toDo + 1 + static_cast<std::ptrdiff_t>(says.size()))->starts_with("Start " + program + " there"));
    EXPECT_NE(std::string::npos,
              joined(rows, 0, rows.size()).find("This run created " + current + spelled("/torvelin.txt") +
                                                " before it failed. It holds only what this run wrote, and "
                                                "may be deleted."));
    // The watch's status tells the same words.
    const std::vector<std::string> lines = failureWordsLines(scene);
    for (const std::string& line : says) EXPECT_NE(lines.end(), std::ranges::find(lines, line)) << line;
  }
}

TEST(FailureWordsScreen, SaysWhatFailedWhatToCheckAndWhatToDoInLinesCutAtSpaces) {
  const StoppedBy failure{message::pathNotFound, "0201:0102", "tracks/atlanta"};
  const FailureScene scene{"racer", posixTerminalWords, failure, spelled("/game/tracks/atlanta"), "/game", true, false, {}, {}};
  const std::vector<std::string> rows = rowsOf(failureWordsScreen(scene));
  for (const std::string& row : rows) EXPECT_LT(row.size(), 80u) << row;

  EXPECT_EQ("Path not found: " + spelled("/game/tracks/atlanta"), rows[0]);
  EXPECT_EQ("", rows[1]);
  // Each paragraph reads as written once its lines are joined again: no word
  // was cut.
  const AddressEntry entry = *addressEntry(*parseAddress("0201:0102"), posixTerminalWords);
  EXPECT_EQ("The report stopped while " + entry.doing + ", when " + entry.failed + ".", joined(rows, 2, 4));
  EXPECT_EQ("What it means and what to check", rows[5]);
  const auto toDo = std::ranges::find(rows, "What to do");
  ASSERT_NE(rows.end(), toDo);
  const auto toDoRow = static_cast<std::size_t>(toDo - rows.begin());
  EXPECT_EQ(entry.check, joined(rows, 6, toDoRow - 1));
  const std::string program = buildForWindows ? "racer.exe" : "racer";
  EXPECT_EQ("The folder " + program + " ran in holds no TRACKS folder:", rows[toDoRow + 1]);
  EXPECT_EQ("/game", rows[toDoRow + 2]);
  EXPECT_TRUE(rows[toDoRow + 3].starts_with("Start " + program + " in the game's folder, the one that holds TRACKS"));
  EXPECT_EQ("racer --explain 0201:0102 tells this again.", rows[27]);
  EXPECT_EQ("Press any key to end racer.", rows[28]);

  // A letter the code page has is shown as itself, one it lacks as "?".
  const FailureScene abroad{"racer", posixTerminalWords, {message::fileNotFound, "0201:0103", "records.txt"},
                            "/Jürgen/日本/records.txt", "/Jürgen/日本", false, false, {}, {}};
  EXPECT_FALSE(screenDrawsWhole(abroad.path));
  EXPECT_TRUE(screenDrawsWhole("/Jürgen/what?/records.txt"));
  const ScreenModel shown = failureWordsScreen(abroad);
  EXPECT_EQ("File not found: /J\x81rgen/?" "?/records.txt", shown.rowText(1));
  EXPECT_EQ(std::string::npos, joined(rowsOf(shown), 0, windowRows).find("What to do"));
}

// The terminal's line keeps its shape, what a reader splitting it at
// "; see NAME --explain " takes the next nine characters for, and ends in
// the sentence of what to check that speaks of its message; without that
// sentence the address ends it.
TEST(FailureHintLine, KeepsItsShapeAndEndsInTheGistOfWhatToCheck) {
  struct Case {
    StoppedBy failure;
    std::string expected;
  } cases[] = {
      {{message::pathNotFound, "0201:0102", "tracks/atlanta"},
       spelled("tracks/atlanta") +
           ": Path not found; see racer --explain 0201:0102. Path not found at the first track (line 1) means the "
           "program was not started in the game's folder, the one that holds tracks: start it there, or name the "
           "folder with -C DIR."},
      {{message::permissionDenied, "0201:0103", "records.txt"},
       "records.txt: Permission denied; see racer --explain 0201:0103. Permission denied: another program holds "
       "the file locked; close it and run again."},
      {{message::inputPastEndOfFile, "010E:0408", ""},
       "Input past end of file; see racer --explain 010E:0408. Standard input is not the terminal, and it ended "
       "before this prompt was answered."},
  };
  for (const Case& example : cases) {
    const std::string line = failureHintLineWithGist("racer", example.failure, posixTerminalWords);
    EXPECT_EQ(example.expected, line);
    const std::size_t see = line.find("; see racer --explain ");
    ASSERT_NE(std::string::npos, see);
    EXPECT_EQ(example.failure.address, line.substr(see + 22, 9));
    // Without the gist, for the page's messages, the line ends in the address.
    EXPECT_EQ(line.substr(0, see + 22 + 9), failureHintLine("racer", example.failure));
  }
}

}  // namespace
}  // namespace torvelin
