/*
 * Judges by names alone what a path or a picked folder is in the game's layout; the disk is not
 * read here. namesOf splits paths at '/', and gamePathRole and checkPickedFolder put the pieces
 * through the same name tests, which ignore case. checkPickedFolder works on a list of entries its
 * caller has gathered, and gives back an empty result for a folder that holds tracks, or else
 * words on what was picked and which folder to pick instead.
 */
#include "program/game_folder.h"

#include <algorithm>
#include <vector>

#include "log/report_log.h"
#include "records/track_record_file.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

// Empty pieces are dropped, so "/a//b/" gives "a" and "b". The views point into `path`, whose text
// must outlive them.
std::vector<std::string_view> namesOf(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool isTrackDirectoryName(std::string_view name) {
  return std::ranges::any_of(trackTable(), [name](const TrackEntry& track) {
    // The table's directories carry the tracks folder and a separator in front, which are cut off
    // here: "tracks/atlanta" is compared as "atlanta". An entry shorter than that prefix would
    // make substr throw.
    return sameIgnoringCase(track.directory.substr(tracksFolderName.size() + 1), name);
  });
}

}  // namespace

bool isTracksFolderName(std::string_view name) { return sameIgnoringCase(name, tracksFolderName); }

GamePath gamePathRole(std::string_view path) {
  const std::vector<std::string_view> names = namesOf(path);
  // The depth picks the candidates, so the path must start at the game's folder: the same names
  // one level further down are `other`, as is an empty path.
  switch (names.size()) {
    case 1:
      if (sameIgnoringCase(names[0], reportLogName)) return GamePath::log;
      return isTracksFolderName(names[0]) ? GamePath::tracksFolder : GamePath::other;
    case 2:
      return isTracksFolderName(names[0]) && isTrackDirectoryName(names[1]) ? GamePath::trackDirectory
                                                                            : GamePath::other;
    case 3:
      return isTracksFolderName(names[0]) && isTrackDirectoryName(names[1]) &&
                     sameIgnoringCase(names[2], recordFileName)
                 ? GamePath::recordFile
                 : GamePath::other;
    default: return GamePath::other;
  }
}

std::string_view gamePathRoleName(GamePath role) {
  switch (role) {
    case GamePath::log: return "log";
    case GamePath::tracksFolder: return "tracksFolder";
    case GamePath::trackDirectory: return "trackDirectory";
    case GamePath::recordFile: return "recordFile";
    case GamePath::other: break;
  }
  return "";
}

std::string holdsTracksWords(std::string_view tracks) {
  return "holds " + std::string(tracks) + " (for a game played in DOSBox, the folder DOSBox mounts)";
}

PickedFolderCheck checkPickedFolder(std::string_view name, std::span<const std::string> entries) {
  bool holdsTracks = false;
  bool anyFile = false;
  bool onlyRecordFilesOfFolders = true;  // as a tracks folder holds them
  bool recordFileAtTop = false;  // as a track folder holds it
  std::vector<std::string_view> inner;  // the folders inside that hold tracks
  for (const std::string& entry : entries) {
    const std::vector<std::string_view> names = namesOf(entry);
    if (names.empty()) continue;
    const bool directory = entry.ends_with('/');
    // The name must be that of a folder, shown by a trailing slash or by something beneath it; a
    // plain file of that name does not count.
    if ((names.size() > 1 || directory) && isTracksFolderName(names[0])) holdsTracks = true;
    // The same test one level down. Many entries can lie under one inner folder, so its name is
    // taken once.
    if ((names.size() > 2 || (names.size() == 2 && directory)) && isTracksFolderName(names[1]) &&
        std::ranges::find(inner, names[0]) == inner.end()) {
      inner.push_back(names[0]);
    }
    if (!directory) {
      anyFile = true;
      if (names.size() == 1 && sameIgnoringCase(names[0], recordFileName)) recordFileAtTop = true;
      // A single file of another shape than "folder/record file" rules out a tracks folder known
      // by its contents. Folders are not held against it.
      if (names.size() != 2 || !sameIgnoringCase(names[1], recordFileName)) onlyRecordFilesOfFolders = false;
    }
  }
  // Nothing to say: empty words mean the folder will do, whatever else it holds.
  if (holdsTracks) return {};

  const std::vector<std::string_view> nameParts = namesOf(name);
  // anyFile is needed because the flag starts out true: without it, an empty folder would pass for
  // the tracks folder.
  const bool isTracks = (!nameParts.empty() && isTracksFolderName(nameParts.back())) ||
                        (anyFile && onlyRecordFilesOfFolders);
  const bool isTrack = (!nameParts.empty() && isTrackDirectoryName(nameParts.back())) || recordFileAtTop;
  const std::string picked = name.empty() ? "The folder you picked" : "\u201C" + std::string(name) + "\u201D";
  PickedFolderCheck check;
  check.tracksFolder = isTracks;
  if (isTracks) {
    check.words = picked + " is the game's tracks folder itself. Pick the folder that holds it: the game folder.";
  } else if (isTrack) {
    check.words = picked + " is the folder of one track, inside the game's " + std::string(tracksFolderName) +
                  " folder. Pick the game folder: the one that holds " + std::string(tracksFolderName) +
                  ", two levels up.";
  } else if (entries.empty()) {
    check.words = picked + " is empty" + (name.empty() ? ", or holds only empty folders" : "") +
                  ". Pick the game folder: the one that holds " + std::string(tracksFolderName) + ".";
  } else {
    check.words = picked + " holds no " + std::string(tracksFolderName) +
                  " folder, so it is not the game folder. Pick the folder that " +
                  holdsTracksWords(tracksFolderName) + ".";
  }
  // The inner folder is handed back only when there is exactly one, as lookForTheGame presents it
  // as the game's folder.
  if (inner.size() == 1) {
    check.innerGameFolder = std::string(inner.front());
    check.words += " Inside it, \u201C" + check.innerGameFolder + "\u201D holds one.";
  } else if (inner.size() > 1) {
    // Two games side by side: each named, the choice the player's.
    std::string games;
    for (std::size_t index = 0; index < inner.size(); ++index) {
      // The last name is joined by "and", the others by commas: three folders read as A, B and C.
      if (index > 0) games += index + 1 == inner.size() ? " and " : ", ";
      games += "\u201C" + std::string(inner[index]) + "\u201D";
    }
    check.words += " Inside it, " + games + " each hold one: pick the one of the game you play.";
  }
  return check;
}

}  // namespace torvelin
