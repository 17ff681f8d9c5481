/*
 * Turns the paths given to --league into games, reads each player's laps, ranks them, and gives
 * the league to one output: charts, pages on the display, a workbook or standard output.
 * runLeague() drives it: SourceFinder settles what each path stands for, and a path that is no
 * game, or a game named twice, ends the run before laps are read. A game that fails later becomes
 * refused laps and stays in the league. Folders are read by changing the current directory, so
 * each reader must return to the start before the next relative path is used.
 */
#include "program/league_command.h"

#include <algorithm>
#include <optional>
#include <set>

#include "archive/zip_archive.h"
#include "command_line/build_features.h"
#include "league/league_output.h"
#include "league/league_pages.h"
#include "report/report_texts.h"
#include "vocabulary/display_colours.h"
#include "vocabulary/run_failure.h"
#include "league/printable_name.h"
#include "platform/system_error.h"
#include "program/data_commands.h"
#include "program/failure_stop.h"
#include "program/failure_words.h"
#include "program/game_folder.h"
#include "records/track_record_file.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/refusal.h"
#include "workbook/workbook_files.h"

namespace torvelin {
namespace {

using platform::FileSystem;
using platform::SystemError;

// Elsewhere than on Windows a backslash is an ordinary character in a file name, so only the slash
// may part names there.
constexpr std::string_view separators = buildForWindows ? "\\/" : "/";

// "league" and "league/" both give "league/ann" for "ann". An empty folder gives the bare name,
// since a slash put before it would point at the root.
std::string within(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return separators.find(folder.back()) != std::string_view::npos ? folder + name : folder + "/" + name;
}

// The last name of a path, without the separators after it.
std::string lastNameOf(std::string path) {
  while (path.size() > 1 && separators.find(path.back()) != std::string_view::npos) path.pop_back();
  // "league/ann/" has become "league/ann" by now and gives "ann"; with its last slash kept it
  // would give an empty name.
  const std::size_t last = path.find_last_of(separators);
  return last == std::string::npos ? path : path.substr(last + 1);
}

bool isZipName(std::string_view name) {
  // The length is tested first because size() - 4 would wrap round for a shorter name; a bare
  // ".zip" does not count.
  return name.size() > 4 && sameIgnoringCase(name.substr(name.size() - 4), ".zip");
}

bool holdsName(const std::vector<std::string>& names, std::string_view wanted) {
  return std::ranges::any_of(names, [&](const std::string& name) { return sameIgnoringCase(name, wanted); });
}

bool isTrackFolderName(std::string_view name) {
  // The table's directory is compared from after its first backslash. Without one, npos + 1 wraps
  // to 0 and the whole of it is compared.
  return std::ranges::any_of(trackTable(), [&](const TrackEntry& track) {
    return sameIgnoringCase(name, track.directory.substr(track.directory.find('\\') + 1));
  });
}

// For messages only: the result is respelled for display and is no path to open.
std::string quoted(const std::string& path) { return enclosed("'", printableName(systemSpelling(path)), "'"); }


const std::string askForGame = "Give --league the game's folder, the one that " + holdsTracksWords("TRACKS") + ", or its zip.";

// `zipped` is set where the path could not be listed as a directory and ends in .zip, so a real
// folder called ann.zip is read as a folder.
struct Source {
  std::string path;  // as given, or inside the league folder given
  bool zipped;
};

// What the names given stand for: games, zips, or one folder of them.
class SourceFinder {
 public:
  explicit SourceFinder(FileSystem& files) : files_(files) {}

  std::vector<Source> find(const std::vector<std::string>& given) {
    std::vector<Source> sources;
    for (const std::string& path : given) {
      const std::optional<std::vector<std::string>> names = listed(path);
      if (!names) {
        if (isZipName(path)) {
          sources.push_back({path, true});
          continue;
        }
        throw Refusal("cannot read " + quoted(path) + ": no such folder or zip");
      }
      // Tested before looking for games inside, so a folder with its own TRACKS is one game
      // whatever else it holds.
      if (holdsName(*names, "tracks")) {
        sources.push_back({path, false});
        continue;
      }
      // Has to come before gamesIn(), which would find nothing in a track's folder and lead to the
      // less exact refusal below.
      refuseTrackFolders(path, *names);
      std::vector<Source> games = gamesIn(path, *names);
      if (games.empty()) {
        throw Refusal(quoted(path) + (names->empty() ? " is empty" : " holds no TRACKS folder, but " + someNames(*names)) +
                      ". " + askForGame);
      }
      if (given.size() > 1) {
        throw Refusal(quoted(path) + " holds " + std::to_string(games.size()) + " games, not one. Give it alone, as " +
                      "a league's folder, or give each of its games.");
      }
      // Nothing gathered is lost by returning here: this path was the only one given, so `sources`
      // is still empty.
      return games;
    }
    return sources;
  }

 private:
  // Empty optional: not a directory that can be listed, perhaps a zip. An empty directory gives an
  // empty list instead. A denied permission throws, so in gamesIn() one locked folder ends the run
  // rather than leaving a player out unnoticed.
  std::optional<std::vector<std::string>> listed(const std::string& path) {
    try {
      return files_.listDirectory(path);
    } catch (const SystemError& refusal) {
      if (refusal.kind() == platform::ErrorKind::refused) {
        throw Refusal("cannot read " + quoted(path) + ": " + std::string(whyRefused(refusal.kind(), "")));
      }
      return std::nullopt;
    }
  }

  // A track's folder, or the TRACKS folder itself, given for the game.
  void refuseTrackFolders(const std::string& path, const std::vector<std::string>& names) {
    if (holdsName(names, recordFileName)) {
      throw Refusal(quoted(path) + " is one track's folder: it holds " + std::string(recordFileName) + ". " +
                    askForGame);
    }
    // The name alone does not decide: a league's folder may be called tracks too, so one entry
    // must also bear a track's directory name.
    if (sameIgnoringCase(lastNameOf(path), "tracks") && std::ranges::any_of(names, isTrackFolderName)) {
      throw Refusal(quoted(path) + " is the game's TRACKS folder. " + askForGame);
    }
  }

  // The folder's games, where it is a league's folder: its folders that
  // hold TRACKS, and its zips, in the order of their names.
  std::vector<Source> gamesIn(const std::string& path, std::vector<std::string> names) {
    // Sorted so that the players' order does not hang on the order in which the system lists them.
    std::ranges::sort(names);
    std::vector<Source> games;
    for (const std::string& name : names) {
      const std::string inside = within(path, name);
      const std::optional<std::vector<std::string>> held = listed(inside);
      // Looks one level down only; an entry that is neither a game folder nor a zip is passed
      // over.
      if (held && holdsName(*held, "tracks")) {
        games.push_back({inside, false});
      } else if (!held && isZipName(name)) {
        games.push_back({inside, true});
      }
    }
    return games;
  }

  FileSystem& files_;
};

// Where the game is, as the system names it in whole, so that two names of
// one game are known for one.
std::string wholeName(FileSystem& files, const Source& source) {
  // For a zip, the folder around it: "league/ann.zip" is 14 characters, less 7 for "ann.zip",
  // which leaves "league/". A bare "ann.zip" leaves nothing, and the current directory is then the
  // one named.
  const std::string folder = source.zipped ? source.path.substr(0, source.path.size() - lastNameOf(source.path).size()) : source.path;
  const platform::FileHandle start = files.openCurrentDirectory();
  std::string name;
  try {
    if (!folder.empty()) files.changeDirectory(folder);
    name = files.currentDirectoryName();
  } catch (const SystemError&) {
    name = source.path;  // the reading tells what is wrong
  }
  files.returnToDirectory(start);
  files.close(start);
  return source.zipped ? within(name, lastNameOf(source.path)) : name;
}

void refuseSameGameTwice(FileSystem& files, const std::vector<Source>& sources) {
  std::map<std::string, const Source*> seen;
  for (const Source& source : sources) {
    // emplace() keeps the first source under a name, so `at` gives the earlier path for the
    // message. The pointers hold because `sources` does not change meanwhile.
    const auto [at, added] = seen.emplace(wholeName(files, source), &source);
    if (!added) {
      throw Refusal(quoted(at->second->path) + " and " + quoted(source.path) +
                    " are the same game: give each player's game once.");
    }
  }
}

PlayerLaps readGameFolder(FileSystem& files, const std::string& path) {
  const platform::FileHandle start = files.openCurrentDirectory();
  PlayerLaps laps;
  try {
    // readPlayerLaps() is given no path, so the game's folder has to be the current directory
    // while it reads.
    files.changeDirectory(path);
    laps = readPlayerLaps(files);
  } catch (const SystemError& refusal) {
    laps = refusedLaps("cannot be entered: " + std::string(whyRefused(refusal.kind(), "no such folder")));
  }
  files.returnToDirectory(start);
  files.close(start);
  return laps;
}

PlayerLaps readZippedGame(FileSystem& files, const std::string& path) {
  try {
    ZipArchive zip(files, path);
    // `game` is declared after `zip` and so is destroyed first, while the archive it was made from
    // still exists.
    const std::unique_ptr<FileSystem> game = gameInArchive(zip);
    return readPlayerLaps(*game);
  } catch (const ArchiveRefusal& refusal) {
    return refusedLaps(refusal.what());
  } catch (const SystemError& refusal) {
    return refusedLaps("cannot be read: " + std::string(whyRefused(refusal.kind(), "no such file")));
  }
}

// Each track without a time, in the form of a report's failure, or the
// game refused as a whole, once: for standard error, once the league is
// shown.
void noteMissingTimes(const LeaguePlayer& player, std::string_view programName, std::vector<std::string>& notes) {
  for (const TrackLap& lap : player.laps) {
    if (lap.timed) continue;
    // An empty address marks a game refused as a whole; one note then stands for all its tracks.
    if (lap.address.empty()) {
      notes.push_back(printableName(systemSpelling(player.source)) + ": " + lap.message);
      return;
    }
    notes.push_back(failureHintLine(
        programName, StoppedBy{lap.message, lap.address, printableName(within(player.source, lap.path))}));
  }
}

// The pages on the display, an Enter prompt after each; Ctrl+C at a
// prompt ends them.
void showPages(ProgramParts& program, const std::vector<ScreenModel>& pages, SavedPages* savedPages) {
  program.claimDisplay();
  const std::unique_ptr<Console> console = program.openConsole(savedPages);
  std::optional<platform::TerminationRequest> termination;
  try {
    console->prepareScreen();
    for (const ScreenModel& page : pages) {
      console->showScreen(page);
      console->waitForEnter(pausePrompt);
    }
  } catch (const RunBreak&) {
    // The player asked to stop: the pages end here.
  } catch (const RunTerminated& request) {
    // Kept until the display is restored below, since the process ends at endProcess().
    termination = request.request();
  }
  console->restoreDisplay();
  if (termination) program.system().endProcess(*termination);
}

// The pages, each with its prompt, straight to the images.
void savePages(const std::vector<ScreenModel>& pages, SavedPages& savedPages) {
  // A copy of each page, because the prompt is written into it.
  for (ScreenModel page : pages) {
    page.setColour(colours::white);
    page.write(pausePrompt);
    savedPages.savePage(page);
  }
}

}  // namespace

int runLeague(const ProgramOptions& options, ProgramParts& program, SavedPages* savedPages, LeagueCharts* charts) {
  platform::Platform& system = program.system();
  FileSystem& files = system.files();
  const std::vector<Source> sources = SourceFinder(files).find(options.leagueSources);
  refuseSameGameTwice(files, sources);
  std::vector<LeaguePlayer> players;
  players.reserve(sources.size());
  std::vector<std::string> notes;
  for (const Source& source : sources) {
    LeaguePlayer player{source.path, lastNameOf(source.path),
                        source.zipped ? readZippedGame(files, source.path) : readGameFolder(files, source.path)};
    // Must come before the move below, which empties `player`.
    noteMissingTimes(player, program.identity().name, notes);
    players.push_back(std::move(player));
  }
  const League league = rankLeague(std::move(players));
  if (charts != nullptr) {
    charts->draw(league);
  } else if (options.format == DataFormat::text && program.showsPages()) {
    showPages(program, leaguePages(league), savedPages);
  } else if (buildWritesWorkbooks && options.format == DataFormat::xlsx) {
    // The constexpr test keeps a build without workbooks from needing writeLeagueWorkbook() when
    // it is linked; the plain condition above would not.
    if constexpr (buildWritesWorkbooks) {
      writeWorkbook(system, [&league](const std::string& path) { writeLeagueWorkbook(league, path); });
    }
  } else {
    writeStandardOutput(system.streams(),
                        forReading(leagueOutput(league, options.format, csvStart(system)), options.format));
  }
  // Told only after the output, so that the notes do not mix with the pages. They leave the exit
  // status as it is.
  for (const std::string& note : notes) program.messages().complain(note);
  if (savedPages == nullptr) return 0;
  // Left out where showPages() ran, as its console was already given `savedPages`.
  if (charts != nullptr || !program.showsPages() || options.format != DataFormat::text) savePages(leaguePages(league), *savedPages);
  if (savedPages->failed()) {
    program.messages().complain(savedPages->fault());
    return 1;
  }
  if (!savedPages->notice().empty()) program.messages().complain(savedPages->notice());
  return 0;
}

}  // namespace torvelin
