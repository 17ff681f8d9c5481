/*
 * Builds the words that follow a failed run: what failed, what its address means, what to check
 * and, for a run started in the wrong folder, where the game is. sceneOfFailure gathers the facts
 * into a FailureScene while the current folder is still the one the run failed in; what turns a
 * scene into text takes no file system. paragraphsOf settles the content once, and
 * failureWordsScreen and failureWordsLines lay it out through wrapped, as a coloured screen or as
 * plain lines. The one-line forms are put together on their own.
 */
#include "program/failure_words.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "command_line/build_features.h"
#include "log/report_log.h"
#include "program/game_folder.h"
#include "platform/system_error.h"
#include "report/failure_guide.h"
#include "screen/cp437.h"
#include "vocabulary/display_colours.h"
#include "vocabulary/entry_names.h"

namespace torvelin {
namespace {

constexpr char separator = buildForWindows ? '\\' : '/';
// Windows takes either.
constexpr std::string_view separators = buildForWindows ? "\\/" : "/";
// As the guide's entries are wrapped: no line fills the last column.
constexpr std::size_t lineWidth = screenColumns - 1;

std::string programFile(std::string_view programName) {
  return std::string(programName) + (buildForWindows ? ".exe" : "");
}

// The folder holding `folder`, or `folder` itself at the top.
std::string parentOf(const std::string& folder) {
  const std::size_t last = folder.find_last_of(separators);
  if (last == std::string::npos || last + 1 == folder.size()) return folder;
  // Cuts at the last separator, but keeps the first one, so that a root stays a root: "/home/game"
  // gives "/home", "/home" gives "/" and "C:\games" gives "C:\". lookForTheGame compares the
  // result with its input to learn whether there is a folder above.
  return folder.substr(0, std::max<std::size_t>(last, folder.find_first_of(separators) + 1));
}

// The run names what failed from the folder it was in: "records.txt",
// "tracks/atlanta", "." or "..".
std::string wholePath(const std::string& folder, const std::string& path) {
  // Without a folder's name the path cannot be made whole and goes out as the run named it, only
  // respelled. An empty path stays empty, which the callers read as no path to tell.
  if (path.empty() || folder.empty()) return systemSpelling(path);
  if (path == ".") return folder;
  if (path == "..") return parentOf(folder);
  // A root already ends in its separator: "/" and "records.txt" give "/records.txt", while
  // "/games" needs one put between.
  const bool endsInSeparator = separators.find(folder.back()) != std::string_view::npos;
  return folder + (endsInSeparator ? "" : std::string(1, separator)) + systemSpelling(path);
}

bool holdsTracks(platform::FileSystem& files) {
  // The name alone decides here, file or folder. A listing that fails is left to throw, so that
  // sceneOfFailure does not take an unreadable folder for one without tracks.
  const std::vector<std::string> names = files.listDirectory(".");
  return std::ranges::any_of(names, [](const std::string& name) { return isTracksFolderName(name); });
}

// The folder's entries two levels down, as the page's check of a picked
// folder takes them; a folder of many entries is looked at in its first few.
std::vector<std::string> entriesTwoLevelsDown(platform::FileSystem& files) {
  // The limit holds at both levels: at most 256 names here, and at most 256 taken from each folder
  // among them.
  constexpr std::size_t entriesLookedAt = 256;
  std::vector<std::string> entries;
  std::vector<std::string> names = files.listDirectory(".");
  if (names.size() > entriesLookedAt) names.resize(entriesLookedAt);
  for (const std::string& name : names) {
    std::vector<std::string> inside;
    try {
      // The listing is itself the test for a folder. One that succeeds earns the name a trailing
      // slash, by which checkPickedFolder tells folders from files; the slash is '/' on Windows
      // too, as that check splits at nothing else.
      inside = files.listDirectory(name);
    } catch (const platform::SystemError&) {
      entries.push_back(name);  // a file, or a folder that cannot be read
      continue;
    }
    entries.push_back(name + "/");
    if (inside.size() > entriesLookedAt) inside.resize(entriesLookedAt);
    for (const std::string& entry : inside) {
      bool folder = false;
      // A third listing is spent only on a tracks folder's name, where the slash matters:
      // checkPickedFolder counts "game/TRACKS/" as a folder with tracks, but not "game/TRACKS".
      // Other entries at this depth go without a slash even when they are folders.
      if (isTracksFolderName(entry)) {
        try {
          files.listDirectory(name + "/" + entry);
          folder = true;
        } catch (const platform::SystemError&) {
        }
      }
      entries.push_back(name + "/" + entry + (folder ? "/" : ""));
    }
  }
  return entries;
}

// A folder with no tracks in it, looked at as the page looks at a picked
// folder: the tracks folder itself, or the folder above the game's.
void lookForTheGame(platform::FileSystem& files, FailureScene& scene) {
  const std::size_t last = scene.folder.find_last_of(separators);
  const std::string name = last == std::string::npos ? scene.folder : scene.folder.substr(last + 1);
  const PickedFolderCheck check = checkPickedFolder(name, entriesTwoLevelsDown(files));
  scene.inTracksFolder = check.tracksFolder;
  // Contents that look like a tracks folder's are not enough to point at the folder above: the
  // name must match too, and there must be a folder above. When neither branch applies, gameFolder
  // stays empty and addWhatToDo gives its general advice.
  if (check.tracksFolder && isTracksFolderName(name) && parentOf(scene.folder) != scene.folder) {
    scene.gameFolder = parentOf(scene.folder);
  } else if (!check.innerGameFolder.empty()) {
    scene.gameFolder = wholePath(scene.folder, check.innerGameFolder);
  }
}

// `text`, in UTF-8, as the display's codes: a letter the code page lacks,
// and a control's picture, is a question mark.
std::vector<std::uint8_t> displayCodes(std::string_view text) {
  std::vector<std::uint8_t> codes = cp437CodesOf(text);
  for (std::uint8_t& code : codes) {
    if (code < 0x20) code = '?';
  }
  return codes;
}

// Lines of at most lineWidth codes, cut at spaces; a word longer than a line
// is cut where the line ends.
std::vector<std::vector<std::uint8_t>> wrapped(std::string_view text) {
  // Measured in display codes, not in UTF-8 bytes, so that a letter of several bytes takes one
  // column.
  const std::vector<std::uint8_t> codes = displayCodes(text);
  std::vector<std::vector<std::uint8_t>> lines;
  std::size_t start = 0;
  while (codes.size() - start > lineWidth) {
    // More than lineWidth codes remain, so codes[cut] exists. Looking first at the code just past
    // the line lets a line be full: with spaces at 60 and 79, the cut is at 79, the line holds
    // codes 0 to 78 and the next starts at 80.
    std::size_t cut = start + lineWidth;
    while (cut > start && codes[cut] != ' ') --cut;
    if (cut == start) {
      lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(start),
                         codes.begin() + static_cast<std::ptrdiff_t>(start + lineWidth));
      start += lineWidth;
    } else {
      lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(start),
                         codes.begin() + static_cast<std::ptrdiff_t>(cut));
      // Steps over the space, which neither line keeps. As cut is below codes.size(), start never
      // passes the end and the unsigned subtraction in the loop's condition cannot wrap round.
      start = cut + 1;
    }
  }
  // The rest fits in one line. Empty text still gives one line, an empty one.
  lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(start), codes.end());
  return lines;
}

// One run of text, wrapped by itself. spaceBefore leaves a blank row or line above it; the colour
// counts only on the screen, as failureWordsLines ignores it.
struct Paragraph {
  std::uint8_t colour;
  std::string text;
  bool spaceBefore = false;
};

// How to run in `folder`, for a program started elsewhere.
std::string startThereWords(const std::string& name) {
  // "There" is the folder named in the paragraph just before, so these words must follow it
  // directly.
  return buildForWindows ? "Start " + name + " there: put it in that folder and double-click it, or drop that "
                                             "folder on " + name + "."
                         : "Start " + name + " there, or give it that folder: " + name + " DIR.";
}

// What to do where the run was started outside the game's folder.
void addWhatToDo(const FailureScene& scene, std::vector<Paragraph>& paragraphs) {
  const std::string name = programFile(scene.programName);
  paragraphs.push_back({colours::lightGreen, "What to do", true});
  if (scene.inTracksFolder) {
    paragraphs.push_back({colours::lightGrey, "The folder " + name + " ran in is the game's TRACKS folder itself:"});
    paragraphs.push_back({colours::white, scene.folder});
  } else {
    paragraphs.push_back({colours::lightGrey, "The folder " + name + " ran in holds no TRACKS folder:"});
    paragraphs.push_back({colours::white, scene.folder});
  }
  // A game folder that was found is named, and ends the advice; the directions further down are
  // for a player who has to find it.
  if (!scene.gameFolder.empty()) {
    paragraphs.push_back({colours::lightGrey, scene.inTracksFolder
                                                  ? std::string("The game's folder is the one above it:")
                                                  : std::string("The one folder inside it that holds TRACKS is the "
                                                                "game's folder:")});
    paragraphs.push_back({colours::white, scene.gameFolder});
    paragraphs.push_back({colours::lightGrey, startThereWords(name)});
    return;
  }
  const std::string start =
      "Start " + name + " in the game's folder, the one that " + holdsTracksWords("TRACKS") + ", ";
  // Explorer runs a program inside a zip from a temporary folder.
  paragraphs.push_back({colours::lightGrey, buildForWindows
                                                ? start + "or drop that folder on " + name +
                                                      ". Started from inside its zip, a program runs in a "
                                                      "temporary folder: unpack the zip first."
                                                : start + "or give it that folder: " + name + " DIR."});
}

std::vector<Paragraph> paragraphsOf(const FailureScene& scene) {
  const StoppedBy& failure = scene.failure;
  std::vector<Paragraph> paragraphs;
  std::string title(failure.message);
  if (!scene.path.empty()) title += ": " + scene.path;
  // The title must stay the first paragraph: failureWordsLines rewrites the front one to put the
  // path before the message.
  paragraphs.push_back({colours::yellow, title});

  // An address that does not parse, or that the guide has no entry for, only leaves out the
  // meaning and the check. The title, the advice and the note on the log still come.
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  const std::optional<AddressEntry> entry = address ? addressEntry(*address, scene.words) : std::nullopt;
  if (entry) {
    paragraphs.push_back({colours::lightGrey, "The report stopped while " + entry->doing + ", when " + entry->failed + ".",
                          true});
    paragraphs.push_back({colours::lightCyan, "What it means and what to check", true});
    paragraphs.push_back({colours::lightGrey, entry->check});
  }
  if (scene.noTracksHere) addWhatToDo(scene, paragraphs);
  if (!scene.createdLog.empty()) {
    paragraphs.push_back({colours::lightGrey,
                          "This run created " + scene.createdLog +
                              " before it failed. It holds only what this run wrote, and may be deleted.",
                          true});
  }
  return paragraphs;
}

void drawLine(ScreenModel& screen, int row, std::uint8_t colour, const std::vector<std::uint8_t>& codes) {
  screen.setColour(colour);
  screen.moveCursor(row, 1);
  for (const std::uint8_t code : codes) screen.drawGlyph(code);
}

}  // namespace

std::string systemSpelling(std::string_view path) {
  std::string spelled(path);
  if (buildForWindows) std::ranges::replace(spelled, '/', '\\');
  return spelled;
}

FailureScene sceneOfFailure(std::string_view programName, const GuideWords& words, const StoppedBy& failure,
                            platform::FileSystem& files, bool logCreated) {
  // The values follow the order of FailureScene's members, so a member added or moved there has to
  // be matched here.
  FailureScene scene{std::string(programName), words, failure, {}, {}, false, false, {}, {}};
  // Where the folder went away, which the words say, the path stays as the
  // run named it.
  scene.folder = currentFolderName(files);
  scene.path = wholePath(scene.folder, failure.path);
  if (logCreated) scene.createdLog = wholePath(scene.folder, std::string(reportLogName));
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  if (address && mayMeanStartedElsewhere(*address, failure.message) && !scene.folder.empty()) {
    try {
      // Set before the wider look round: if a listing fails in lookForTheGame, the advice is still
      // given, without a game folder.
      scene.noTracksHere = !holdsTracks(files);
      if (scene.noTracksHere) lookForTheGame(files, scene);
    } catch (const platform::SystemError&) {
      // A folder that cannot be listed is not known to lack the tracks.
    }
  }
  return scene;
}

std::string currentFolderName(platform::FileSystem& files) {
  try {
    return files.currentDirectoryName();
  } catch (const platform::SystemError&) {
    return {};
  }
}

std::string wholePathIn(const std::string& folder, const std::string& path) { return wholePath(folder, path); }

bool screenDrawsWhole(std::string_view text) {
  const std::vector<std::uint8_t> codes = displayCodes(text);
  // Each letter that cannot be drawn adds a question mark the text does not have, so equal counts
  // mean none was replaced. "a?b" counts one on both sides and passes.
  return std::ranges::count(codes, '?') == std::ranges::count(text, '?');
}

ScreenModel failureWordsScreen(const FailureScene& scene) {
  ScreenModel screen;
  // The last two rows are the address to look up and the key.
  constexpr int lastBodyRow = windowRows - 3;
  int row = 1;
  for (const Paragraph& paragraph : paragraphsOf(scene)) {
    if (paragraph.spaceBefore) ++row;
    for (const std::vector<std::uint8_t>& line : wrapped(paragraph.text)) {
      // Leaves only this paragraph's loop, but row stays past the limit, so later paragraphs draw
      // nothing either. Of 30 rows the body may fill 27; row 28 stays blank and the last two are
      // kept for the closing lines, however long the words are.
      if (row > lastBodyRow) break;
      drawLine(screen, row++, paragraph.colour, line);
    }
  }
  drawLine(screen, windowRows - 1, colours::lightGrey,
           displayCodes(scene.programName + " --explain " + scene.failure.address + " tells this again."));
  // Drawn last, so that the cursor is left behind the request for the key.
  drawLine(screen, windowRows, colours::white, displayCodes("Press any key to end " + scene.programName + "."));
  return screen;
}

std::vector<std::string> failureWordsLines(const FailureScene& scene) {
  std::vector<Paragraph> paragraphs = paragraphsOf(scene);
  // A status line begins with where, as the watch's lines do.
  paragraphs.front().text =
      (scene.path.empty() ? std::string() : scene.path + ": ") + std::string(scene.failure.message);
  std::vector<std::string> lines;
  for (const Paragraph& paragraph : paragraphs) {
    if (paragraph.spaceBefore) lines.emplace_back();
    // These strings hold display codes, one byte a column, not UTF-8.
    for (const std::vector<std::uint8_t>& line : wrapped(paragraph.text)) lines.emplace_back(line.begin(), line.end());
  }
  return lines;
}

std::string failureWordsLine(const FailureScene& scene) {
  const StoppedBy& failure = scene.failure;
  std::string line = (scene.path.empty() ? std::string() : scene.path + ": ") + std::string(failure.message) +
                     "; see " + scene.programName + " --explain " + failure.address;
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  // Without a parsed address the gist is empty and the line goes on without it.
  const std::string gist = address ? checkSentence(*address, failure.message, scene.words) : std::string();
  if (!gist.empty()) line += ". " + gist;
  if (!scene.gameFolder.empty()) line += " The game's folder is " + scene.gameFolder + ".";
  return line;
}

std::string failureHintLine(std::string_view programName, const StoppedBy& failure) {
  std::string line;
  // No folder is known here, so a relative path stays relative.
  if (!failure.path.empty()) line += systemSpelling(failure.path) + ": ";
  line += std::string(failure.message) + "; see " + std::string(programName) + " --explain " + failure.address;
  return line;
}

std::string failureHintLineWithGist(std::string_view programName, const StoppedBy& failure, const GuideWords& words) {
  std::string line = failureHintLine(programName, failure);
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  const std::string gist = address ? checkSentence(*address, failure.message, words) : std::string();
  if (!gist.empty()) line += ". " + std::string(gist);
  return line;
}

}  // namespace torvelin
