#pragma once
// The game folder as the report reads it, for a page that brings its files
// in itself: the log at its top, the tracks folder, each track's directory
// and record file, their names matched ignoring case; and the words for a
// folder picked that is not the game folder.

#include <span>
#include <string>
#include <string_view>

namespace torvelin {

enum class GamePath { other, log, tracksFolder, trackDirectory, recordFile };

// What the report reads at `path`, '/'-separated from the game folder's top.
GamePath gamePathRole(std::string_view path);
// "log", "tracksFolder", "trackDirectory", "recordFile", or empty for a path
// the report does not read.
std::string_view gamePathRoleName(GamePath role);

bool isTracksFolderName(std::string_view name);

// Where the game folder is, for a player who picked or ran in another:
// "holds TRACKS (for a game played in DOSBox, the folder DOSBox mounts)",
// the tracks folder spelled `tracks`.
std::string holdsTracksWords(std::string_view tracks);

struct PickedFolderCheck {
  std::string words;  // what was picked and what to pick; empty for the game folder
  std::string innerGameFolder;  // the one folder inside that holds tracks; empty for none, or several
  bool tracksFolder = false;    // the folder is the game's tracks folder itself
  bool operator==(const PickedFolderCheck&) const = default;
};

// The picked folder before anything is read. `name`: as the browser names
// it, empty where it gives none; `entries`: its files and directories,
// '/'-separated from its top, a directory's ending in '/', of at least its
// first two levels (a deeper path tells of the directories on its way).
PickedFolderCheck checkPickedFolder(std::string_view name, std::span<const std::string> entries);

}  // namespace torvelin
