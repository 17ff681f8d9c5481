#pragma once
// What every folder watch must tell, the system's and the polling one alike,
// on a real folder: each kind of change a game or a player makes to the
// tracks folder, and nothing for reading alone.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/folder_watch.h"
#include "support/temp_directory.h"

namespace torvelin::testing {

using MakeFolderWatch = std::function<std::unique_ptr<platform::FolderWatch>(const std::string&)>;

// Whether the watch tells of a change within two seconds.
inline bool toldWithin(platform::FolderWatch& watch, std::chrono::milliseconds time = std::chrono::seconds(2)) {
  const auto until = std::chrono::steady_clock::now() + time;
  do {
    if (watch.takeChanges()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline void checkFolderWatch(const MakeFolderWatch& make, bool toldBySystem) {
  namespace fs = std::filesystem;
  struct Case {
    std::string name;
    std::function<void(const fs::path& tracks)> change;
    std::function<void(const fs::path& tracks)> before = [](const fs::path&) {};
  };
  const std::vector<Case> cases = {
      {"a record file written", [](const fs::path& tracks) { writeBytes(tracks / "atlanta" / "records.txt", "new"); }},
      {"a record file made", [](const fs::path& tracks) { writeBytes(tracks / "bristol" / "records.txt", "made"); }},
      {"a record file removed", [](const fs::path& tracks) { fs::remove(tracks / "atlanta" / "records.txt"); }},
      {"a record file put in place by a rename",
       [](const fs::path& tracks) { fs::rename(tracks / "records.tmp", tracks / "atlanta" / "records.txt"); },
       [](const fs::path& tracks) { writeBytes(tracks / "records.tmp", "renamed"); }},
      {"a record file made read-only",
       [](const fs::path& tracks) {
         fs::permissions(tracks / "atlanta" / "records.txt", fs::perms::owner_write | fs::perms::group_write |
                                                                 fs::perms::others_write,
                         fs::perm_options::remove);
       }},
      {"a track folder made, then its record file written",
       [](const fs::path& tracks) { fs::create_directory(tracks / "dover"); }},
      {"the tracks folder removed", [](const fs::path& tracks) { fs::remove_all(tracks); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory game;
    const fs::path tracks = game.path() / "tracks";
    fs::create_directories(tracks / "atlanta");
    fs::create_directories(tracks / "bristol");
    writeBytes(tracks / "atlanta" / "records.txt", "old");
    c.before(tracks);
    const std::unique_ptr<platform::FolderWatch> watch = make(tracks.string());
    EXPECT_EQ(toldBySystem, watch->toldBySystem());
    // Reading tells of nothing.
    std::string read;
    std::ifstream(tracks / "atlanta" / "records.txt") >> read;
    EXPECT_FALSE(toldWithin(*watch, std::chrono::milliseconds(600)));
    c.change(tracks);
    EXPECT_TRUE(toldWithin(*watch));
    if (fs::is_directory(tracks / "dover")) {
      EXPECT_FALSE(toldWithin(*watch, std::chrono::milliseconds(600)));
      writeBytes(tracks / "dover" / "records.txt", "in the new folder");
      EXPECT_TRUE(toldWithin(*watch)) << "a folder made is watched too";
    }
  }
}

// The wait ends at a change, and lasts its time without one.
inline void checkFolderWatchWaits(const MakeFolderWatch& make) {
  namespace fs = std::filesystem;
  using std::chrono::milliseconds;
  TempDirectory game;
  const fs::path tracks = game.path() / "tracks";
  fs::create_directories(tracks / "atlanta");
  const std::unique_ptr<platform::FolderWatch> watch = make(tracks.string());
  const auto waited = [&watch](milliseconds time) {
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    while (!told && std::chrono::steady_clock::now() - start < time) {
      told = watch->waitForChanges(std::chrono::duration_cast<milliseconds>(time - (std::chrono::steady_clock::now() - start)));
    }
    return std::pair{told, std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start)};
  };
  const auto [idle, idleTime] = waited(milliseconds(600));
  EXPECT_FALSE(idle);
  EXPECT_GE(idleTime, milliseconds(550));
  std::thread theGame([&tracks] {
    std::this_thread::sleep_for(milliseconds(200));
    writeBytes(tracks / "atlanta" / "records.txt", "written");
  });
  const auto [told, toldTime] = waited(milliseconds(5000));
  theGame.join();
  EXPECT_TRUE(told);
  EXPECT_LT(toldTime, milliseconds(200) + platform::folderPollInterval + milliseconds(300));
}

// A folder that is not there at the start, or goes and comes back, is told
// of once it is there, and watched from then on.
inline void checkFolderWatchFollowsAFolderThatComes(const MakeFolderWatch& make) {
  namespace fs = std::filesystem;
  TempDirectory game;
  const fs::path tracks = game.path() / "tracks";
  const std::unique_ptr<platform::FolderWatch> watch = make(tracks.string());
  EXPECT_FALSE(toldWithin(*watch, std::chrono::milliseconds(600)));
  fs::create_directories(tracks / "atlanta");
  EXPECT_TRUE(toldWithin(*watch));
  toldWithin(*watch, std::chrono::milliseconds(600));
  writeBytes(tracks / "atlanta" / "records.txt", "written");
  EXPECT_TRUE(toldWithin(*watch));
  fs::remove_all(tracks);
  EXPECT_TRUE(toldWithin(*watch));
  fs::create_directories(tracks / "atlanta");
  EXPECT_TRUE(toldWithin(*watch));
  toldWithin(*watch, std::chrono::milliseconds(600));
  writeBytes(tracks / "atlanta" / "records.txt", "written again");
  EXPECT_TRUE(toldWithin(*watch));
}

}  // namespace torvelin::testing
