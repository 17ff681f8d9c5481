#pragma once
// The words after a failure: a screen of the page's own, shown once the
// failure's screen has had its key, that says what failed, with the file or
// folder as the system spells it, what its address means and what to
// check in the program's own words, and for a folder with no tracks in it,
// what to do.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "program/failure_stop.h"
#include "report/failure_guide.h"
#include "screen/screen_model.h"

namespace torvelin {

// What the words are made of, found where the run failed.
struct FailureScene {
  std::string programName;  // "torvelin-vga"
  GuideWords words;         // the program's and its system's
  StoppedBy failure;
  // The file or folder that failed, whole where the current folder's name
  // could be had, as the system spells it; empty for none.
  std::string path;
  // The folder the run was in, whole; empty where the system could not
  // tell it.
  std::string folder;
  // The run failed to find the first track's folder, and the folder it ran
  // in holds no tracks folder at all: the program was started elsewhere.
  bool noTracksHere = false;
  // That folder is the game's tracks folder itself.
  bool inTracksFolder = false;
  // The game's folder, whole, where it can be told from there: the one above
  // the tracks folder, or the one folder inside that holds tracks.
  std::string gameFolder;
  // The log this run created before it failed, whole; empty where the run
  // created none.
  std::string createdLog;
};

// `path` as the system spells it: with backslashes on Windows.
std::string systemSpelling(std::string_view path);
// The current directory's whole name; empty where the system cannot tell it.
std::string currentFolderName(platform::FileSystem& files);
// `path`, taken from `folder` (whole; empty for one whose name is not
// known), as the system spells it.
std::string wholePathIn(const std::string& folder, const std::string& path);

// Looks round the folder the run failed in, as it is when the failure is
// caught, before anything is closed. `logCreated`: the run created the log.
FailureScene sceneOfFailure(std::string_view programName, const GuideWords& words, const StoppedBy& failure,
                            platform::FileSystem& files, bool logCreated);

// Whether the screen draws every letter of `text` (UTF-8) as itself: the
// code page has them all.
bool screenDrawsWhole(std::string_view text);

// The 80 x 30 screen of words for `scene`, wrapped at word boundaries, in
// the display's colours; the cursor after its last line, which asks for the
// key that ends the program.
ScreenModel failureWordsScreen(const FailureScene& scene);

// The same words as lines of at most 79 of the display's codes, a blank line
// between their parts, for the foot of a page: the watch's status, which
// begins "WHOLE-PATH: MESSAGE".
std::vector<std::string> failureWordsLines(const FailureScene& scene);

// The words in one line, for standard error where the watch goes on:
// "WHOLE-PATH: MESSAGE; see NAME --explain SSSS:OOOO. GIST", and the game's
// folder where it can be told.
std::string failureWordsLine(const FailureScene& scene);

// The failure once more, for the messages: "PATH: MESSAGE; see NAME
// --explain SSSS:OOOO", the path as the system spells it.
std::string failureHintLine(std::string_view programName, const StoppedBy& failure);
// The same, for a terminal, followed by ". " and the gist of what to check,
// in one sentence, in `words`.
std::string failureHintLineWithGist(std::string_view programName, const StoppedBy& failure, const GuideWords& words);

}  // namespace torvelin
