#pragma once
// The words after a failure: a screen of the page's own, shown once the
// failure's screen has had its key, that says what failed, with the file or
// folder as the system spells it, what its address means and what to
// check, and for a folder with no tracks in it, what to do.

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "program/failure_stop.h"
#include "screen/screen_model.h"

namespace torvelin {

// What the words are made of, found where the run failed.
struct FailureScene {
  std::string programName;  // "torvelin-vga"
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
};

// `path` as the system spells it: with backslashes on Windows.
std::string systemSpelling(std::string_view path);

// Looks round the folder the run failed in, as it is when the failure is
// caught, before anything is closed.
FailureScene sceneOfFailure(std::string_view programName, const StoppedBy& failure, platform::FileSystem& files);

// The 80 x 30 screen of words for `scene`, wrapped at word boundaries, in
// the display's colours; the cursor after its last line, which asks for the
// key that ends the program.
ScreenModel failureWordsScreen(const FailureScene& scene);

// The failure once more, for the messages: "PATH: MESSAGE; see NAME
// --explain SSSS:OOOO", the path as the system spells it.
std::string failureHintLine(std::string_view programName, const StoppedBy& failure);
// The same, for a terminal, followed by ". " and the gist of what to check,
// in one sentence.
std::string failureHintLineWithGist(std::string_view programName, const StoppedBy& failure);

}  // namespace torvelin
