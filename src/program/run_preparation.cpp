#include "program/run_preparation.h"

#include <optional>
#include <string>
#include <string_view>

#include "command_line/build_features.h"
#include "platform/system_error.h"
#include "program/game_folder.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

constexpr std::string_view separators = buildForWindows ? "\\/" : "/";

struct GameFile {
  std::string folder;     // the game's folder, as the path names it
  std::string_view what;  // what the file is to the game
};

// The game a file dropped on the program belongs to: the folder of its log,
// or three above a track's record file. None for any other file.
std::optional<GameFile> gameOfFile(const std::string& path) {
  std::string tail;  // the last names of the path, '/'-separated
  std::size_t end = path.size();
  for (int names = 1; names <= 3; ++names) {
    const std::size_t separator = end == 0 ? std::string::npos : path.find_last_of(separators, end - 1);
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    tail = path.substr(start, end - start) + (tail.empty() ? "" : "/" + tail);
    const GamePath role = gamePathRole(tail);
    if ((names == 1 && role == GamePath::log) || (names == 3 && role == GamePath::recordFile)) {
      // The folder above those names; the top one where that is all.
      std::string folder = start == 0 ? std::string(".") : path.substr(0, start);
      if (folder.size() > 1 && separators.find(folder.back()) != std::string_view::npos &&
          !(buildForWindows && folder.size() == 3 && folder[1] == ':')) {
        folder.pop_back();
      }
      return GameFile{folder, role == GamePath::log ? "the log" : "a track's record file"};
    }
    if (separator == std::string::npos) break;
    end = separator;
  }
  return std::nullopt;
}

bool isFile(platform::FileSystem& files, const std::string& path) {
  try {
    files.close(files.openReadOnly(path));
    return true;
  } catch (const platform::SystemError&) {
    return false;
  }
}

// A file dropped on the program from inside a game runs that game, and says
// so; any other file is refused with words that say what to drop instead.
void enterGameOfFile(ProgramParts& program, const std::string& file) {
  const std::string name(program.identity().name);
  const std::optional<GameFile> game = gameOfFile(file);
  if (!game) {
    throw UsageError(name + ": '" + file + "' is a file, not a folder: " +
                     (buildForWindows ? "drop the game's folder on the program, the folder that holds TRACKS"
                                      : "give the game's folder, the one that holds tracks") +
                     " (try '" + name + " --help')");
  }
  try {
    program.system().files().changeDirectory(game->folder);
  } catch (const platform::SystemError& refusal) {
    throw Refusal("cannot enter directory '" + game->folder +
                  "': " + std::string(whyRefused(refusal.kind(), "no such directory")));
  }
  program.messages().complain("'" + file + "' is " + std::string(game->what) + " of the game in '" + game->folder +
                              "': the report runs there");
}

void enterDirectory(ProgramParts& program, const ProgramOptions& options) {
  try {
    program.system().files().changeDirectory(*options.directory);
  } catch (const platform::SystemError& refusal) {
    // An operand that is no directory one could enter is an argument the
    // program does not take, unless it is a file of a game; nothing has
    // been created yet.
    if (options.directoryOperand && refusal.kind() != platform::ErrorKind::refused) {
      if (isFile(program.system().files(), *options.directoryOperand)) {
        enterGameOfFile(program, *options.directoryOperand);
        return;
      }
      throw unexpectedArgument(program.identity(), *options.directoryOperand);
    }
    throw Refusal("cannot enter directory '" + *options.directory +
                  "': " + std::string(whyRefused(refusal.kind(), "no such directory")));
  }
}

}  // namespace

PreparedRun prepareRun(ProgramParts& program, const ProgramOptions& options) {
  PreparedRun run;
  // A relative directory for the pages is where the player started, as the
  // shell names it, whatever -C changes into.
  if (options.savePagesDirectory) run.pages = program.savePagesIn(*options.savePagesDirectory);
  if (options.chartDirectory && options.action == ProgramAction::League) {
    run.leagueCharts = program.leagueChartsIn(*options.chartDirectory);
  } else if (options.chartDirectory) {
    run.charts = program.chartsIn(*options.chartDirectory);
  }
  if (options.directory) enterDirectory(program, options);
  // Only the report, the watch and the charts are shown; the other data
  // commands print.
  if (options.action == ProgramAction::Report || options.action == ProgramAction::Watch || run.charts) {
    program.claimDisplay();
  }
  // Made last, so that a run refused for any other reason creates nothing.
  if (run.pages) run.pages->prepare();
  return run;
}

}  // namespace torvelin
