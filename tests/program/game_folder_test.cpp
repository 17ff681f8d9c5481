#include "program/game_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvelin {
namespace {

// The page brings in exactly what the report reads, whatever the case of the
// names, and nothing of a track the table does not have.
TEST(GamePathRole, NamesWhatTheReportReadsIgnoringCase) {
  const struct {
    const char* path;
    GamePath role;
  } cases[] = {
      {"torvelin.txt", GamePath::log},
      {"TORVELIN.TXT", GamePath::log},
      {"tracks/torvelin.txt", GamePath::other},
      {"tracks", GamePath::tracksFolder},
      {"TRACKS/", GamePath::tracksFolder},
      {"Tracks/Atlanta", GamePath::trackDirectory},
      {"tracks/watglen", GamePath::trackDirectory},
      {"tracks/daytona", GamePath::other},
      {"tracks/atlanta/records.txt", GamePath::recordFile},
      {"TRACKS/ATLANTA/RECORDS.TXT", GamePath::recordFile},
      {"tracks/daytona/records.txt", GamePath::other},
      {"tracks/atlanta/records.bak", GamePath::other},
      {"tracks/atlanta/old/records.txt", GamePath::other},
      {"game/tracks/atlanta/records.txt", GamePath::other},
      {"records.txt", GamePath::other},
      {"", GamePath::other},
  };
  for (const auto& [path, role] : cases) EXPECT_EQ(role, gamePathRole(path)) << path;
}

// The words on each wrong folder a player picks first: what it is, what to
// pick, and the one folder inside that holds tracks, where there is one.
TEST(CheckPickedFolder, TellsWhatWasPickedAndOffersTheOneGameFolderInside) {
  const std::string dosBox = "(for a game played in DOSBox, the folder DOSBox mounts).";
  const struct {
    const char* what;
    std::string name;
    std::vector<std::string> entries;
    PickedFolderCheck check;
  } cases[] = {
      {"the game folder", "Game", {"TRACKS/", "torvelin.txt"}, {}},
      {"the game folder, as the file input lists it", "Game", {"tracks/atlanta/records.txt"}, {}},
      {"its parent", "Parent", {"notes.txt", "Game/", "Game/tracks/"},
       {"\u201CParent\u201D holds no tracks folder, so it is not the game folder. Pick the folder that holds "
        "tracks " + dosBox + " Inside it, \u201CGame\u201D holds one.",
        "Game"}},
      {"its parent, as the file input lists it", "Parent", {"Game/tracks/dover/records.txt"},
       {"\u201CParent\u201D holds no tracks folder, so it is not the game folder. Pick the folder that holds "
        "tracks " + dosBox + " Inside it, \u201CGame\u201D holds one.",
        "Game"}},
      {"a folder of two games", "Two", {"One/tracks/", "Other/Tracks/"},
       {"\u201CTwo\u201D holds no tracks folder, so it is not the game folder. Pick the folder that holds tracks " +
            dosBox +
            " Inside it, \u201COne\u201D and \u201COther\u201D each hold one: pick the one of the game you play.",
        ""}},
      {"a folder of three games, as the file input lists it", "Games",
       {"A/tracks/atlanta/records.txt", "B/tracks/dover/records.txt", "B/tracks/bristol/records.txt",
        "C/TRACKS/atlanta/records.txt"},
       {"\u201CGames\u201D holds no tracks folder, so it is not the game folder. Pick the folder that holds tracks " +
            dosBox + " Inside it, \u201CA\u201D, \u201CB\u201D and \u201CC\u201D each hold one: pick the one of the "
            "game you play.",
        ""}},
      {"a track folder", "Parent/Game/tracks/Atlanta", {"records.txt"},
       {"\u201CParent/Game/tracks/Atlanta\u201D is the folder of one track, inside the game's tracks folder. Pick "
        "the game folder: the one that holds tracks, two levels up.",
        ""}},
      {"a track folder as the file input names it, and an empty one", "dover", {},
       {"\u201Cdover\u201D is the folder of one track, inside the game's tracks folder. Pick the game folder: the "
        "one that holds tracks, two levels up.",
        ""}},
      {"a track folder renamed", "Copy", {"RECORDS.TXT"},
       {"\u201CCopy\u201D is the folder of one track, inside the game's tracks folder. Pick the game folder: the "
        "one that holds tracks, two levels up.",
        ""}},
      {"a file named tracks", "Odd", {"tracks"},
       {"\u201COdd\u201D holds no tracks folder, so it is not the game folder. Pick the folder that holds tracks " +
            dosBox,
        ""}},
      {"the tracks folder by its name", "Parent/Game/TRACKS", {"atlanta/", "atlanta/records.txt"},
       {"\u201CParent/Game/TRACKS\u201D is the game's tracks folder itself. Pick the folder that holds it: the game "
        "folder.",
        "", true}},
      {"a tracks folder renamed", "Backup", {"atlanta/records.txt", "dover/RECORDS.TXT"},
       {"\u201CBackup\u201D is the game's tracks folder itself. Pick the folder that holds it: the game folder.", "", true}},
      {"an empty folder", "Empty", {},
       {"\u201CEmpty\u201D is empty. Pick the game folder: the one that holds tracks.", ""}},
      {"an empty folder the browser does not name", "", {},
       {"The folder you picked is empty, or holds only empty folders. Pick the game folder: the one that holds "
        "tracks.",
        ""}},
  };
  for (const auto& [what, name, entries, check] : cases) EXPECT_EQ(check, checkPickedFolder(name, entries)) << what;
}

}  // namespace
}  // namespace torvelin
