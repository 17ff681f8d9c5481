#include "program/failure_words.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "command_line/build_features.h"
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
  return folder.substr(0, std::max<std::size_t>(last, folder.find_first_of(separators) + 1));
}

// The run names what failed from the folder it was in: "records.txt",
// "tracks/atlanta", "." or "..".
std::string wholePath(const std::string& folder, const std::string& path) {
  if (path.empty() || folder.empty()) return systemSpelling(path);
  if (path == ".") return folder;
  if (path == "..") return parentOf(folder);
  const bool endsInSeparator = separators.find(folder.back()) != std::string_view::npos;
  return folder + (endsInSeparator ? "" : std::string(1, separator)) + systemSpelling(path);
}

bool holdsTracks(platform::FileSystem& files) {
  const std::vector<std::string> names = files.listDirectory(".");
  return std::ranges::any_of(names, [](const std::string& name) { return isTracksFolderName(name); });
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
  const std::vector<std::uint8_t> codes = displayCodes(text);
  std::vector<std::vector<std::uint8_t>> lines;
  std::size_t start = 0;
  while (codes.size() - start > lineWidth) {
    std::size_t cut = start + lineWidth;
    while (cut > start && codes[cut] != ' ') --cut;
    if (cut == start) {
      lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(start),
                         codes.begin() + static_cast<std::ptrdiff_t>(start + lineWidth));
      start += lineWidth;
    } else {
      lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(start),
                         codes.begin() + static_cast<std::ptrdiff_t>(cut));
      start = cut + 1;
    }
  }
  lines.emplace_back(codes.begin() + static_cast<std::ptrdiff_t>(start), codes.end());
  return lines;
}

struct Paragraph {
  std::uint8_t colour;
  std::string text;
  bool spaceBefore = false;
};

std::vector<Paragraph> paragraphsOf(const FailureScene& scene) {
  const StoppedBy& failure = scene.failure;
  const std::string name = programFile(scene.programName);
  std::vector<Paragraph> paragraphs;
  std::string title(failure.message);
  if (!scene.path.empty()) title += ": " + scene.path;
  paragraphs.push_back({colours::yellow, title});

  const std::optional<FailureAddress> address = parseAddress(failure.address);
  const std::optional<AddressEntry> entry = address ? addressEntry(*address) : std::nullopt;
  if (entry) {
    paragraphs.push_back({colours::lightGrey,
                          "The report stopped while " + std::string(entry->step->doing) + ", when " +
                              std::string(entry->place->failed) + ".",
                          true});
    paragraphs.push_back({colours::lightCyan, "What it means and what to check", true});
    paragraphs.push_back({colours::lightGrey, std::string(entry->place->check)});
  }
  if (scene.noTracksHere) {
    paragraphs.push_back({colours::lightGreen, "What to do", true});
    paragraphs.push_back({colours::lightGrey, "The folder " + name + " ran in holds no TRACKS folder:"});
    paragraphs.push_back({colours::white, scene.folder});
    const std::string start =
        "Start " + name + " in the game's folder, the one that " + holdsTracksWords("TRACKS") + ", ";
    // Explorer runs a program inside a zip from a temporary folder.
    paragraphs.push_back({colours::lightGrey, buildForWindows
                                                  ? start + "or drop that folder on " + name +
                                                        ". Started from inside its zip, a program runs in a "
                                                        "temporary folder: unpack the zip first."
                                                  : start + "or give it that folder: " + name + " DIR."});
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

FailureScene sceneOfFailure(std::string_view programName, const StoppedBy& failure, platform::FileSystem& files) {
  FailureScene scene{std::string(programName), failure, {}, {}, false};
  try {
    scene.folder = files.currentDirectoryName();
  } catch (const platform::SystemError&) {
    // The folder went away, which the words say: the path stays as the run
    // named it.
  }
  scene.path = wholePath(scene.folder, failure.path);
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  if (address && mayMeanStartedElsewhere(*address, failure.message) && !scene.folder.empty()) {
    try {
      scene.noTracksHere = !holdsTracks(files);
    } catch (const platform::SystemError&) {
      // A folder that cannot be listed is not known to lack the tracks.
    }
  }
  return scene;
}

ScreenModel failureWordsScreen(const FailureScene& scene) {
  ScreenModel screen;
  // The last two rows are the address to look up and the key.
  constexpr int lastBodyRow = windowRows - 3;
  int row = 1;
  for (const Paragraph& paragraph : paragraphsOf(scene)) {
    if (paragraph.spaceBefore) ++row;
    for (const std::vector<std::uint8_t>& line : wrapped(paragraph.text)) {
      if (row > lastBodyRow) break;
      drawLine(screen, row++, paragraph.colour, line);
    }
  }
  drawLine(screen, windowRows - 1, colours::lightGrey,
           displayCodes(scene.programName + " --explain " + scene.failure.address + " tells this again."));
  drawLine(screen, windowRows, colours::white, displayCodes("Press any key to end " + scene.programName + "."));
  return screen;
}

std::string failureHintLine(std::string_view programName, const StoppedBy& failure) {
  std::string line;
  if (!failure.path.empty()) line += systemSpelling(failure.path) + ": ";
  line += std::string(failure.message) + "; see " + std::string(programName) + " --explain " + failure.address;
  return line;
}

std::string failureHintLineWithGist(std::string_view programName, const StoppedBy& failure) {
  std::string line = failureHintLine(programName, failure);
  const std::optional<FailureAddress> address = parseAddress(failure.address);
  const std::string_view gist = address ? checkSentence(*address, failure.message) : std::string_view();
  if (!gist.empty()) line += ". " + std::string(gist);
  return line;
}

}  // namespace torvelin
