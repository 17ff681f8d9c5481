// What the picked folder in memory does beyond the file-system contract: the
// files it hands back once the run is over, and the names a page may bring.

#include "file_system_web.h"

#include <gtest/gtest.h>

#include "support/system_calls.h"

namespace torvelin::platform {
namespace {

using testing::bytesOf;
using Files = std::vector<std::pair<std::string, std::string>>;

TEST(PickedFolder, HandsBackOnlyTheFilesTheRunCreatedOrWrote) {
  MemoryFileSystem folder;
  folder.addFile("TORVELIN.TXT", "old\r\n");
  folder.addFile("tracks/atlanta/records.txt", "nine lines");
  EXPECT_TRUE(folder.changedFiles().empty());

  // Read, even locked for writing, a file is not changed.
  const FileHandle records = folder.openReadOnly("tracks/atlanta/records.txt");
  folder.close(records);
  const LockedFile unchanged = folder.openReadWriteLocked("TORVELIN.TXT", [] {});
  EXPECT_EQ(5u, unchanged.length);
  folder.close(unchanged.handle);
  EXPECT_TRUE(folder.changedFiles().empty());

  const LockedFile log = folder.openReadWriteLocked("TORVELIN.TXT", [] {});
  EXPECT_EQ(3u, folder.writeAt(log.handle, log.length, bytesOf("new")));
  folder.close(log.handle);
  folder.createFile("tracks/atlanta/made.txt");
  EXPECT_EQ((Files{{"TORVELIN.TXT", "old\r\nnew"}, {"tracks/atlanta/made.txt", ""}}), folder.changedFiles());
}

TEST(PickedFolder, KeepsNamesAsSpeltAndTakesNoStepUp) {
  MemoryFileSystem folder;
  folder.addFile("Tracks/Atlanta/RECORDS.TXT", "a");
  folder.addFile("../outside.txt", "b");
  folder.addFile("tracks/../escape.txt", "c");
  folder.addDirectory("tracks/dover");
  EXPECT_EQ((std::vector<std::string>{"Tracks", "tracks"}), folder.listDirectory("."));
  EXPECT_EQ(std::vector<std::string>{"dover"}, folder.listDirectory("tracks"));
  EXPECT_EQ(std::optional<std::string>("a"), folder.fileBytes("Tracks/Atlanta/RECORDS.TXT"));
  EXPECT_EQ(std::nullopt, folder.fileBytes("tracks/atlanta/records.txt"));  // the program matches case, not the folder
  EXPECT_EQ(std::nullopt, folder.fileBytes("outside.txt"));
  EXPECT_EQ(std::nullopt, folder.fileBytes("escape.txt"));
}

TEST(PickedFolder, ComesBackToItsTopAfterARunLeftItInATrack) {
  MemoryFileSystem folder;
  folder.addFile("tracks/atlanta/records.txt", "a");
  folder.changeDirectory("tracks/atlanta");
  folder.returnToTop();
  EXPECT_EQ(std::vector<std::string>{"tracks"}, folder.listDirectory("."));
}

}  // namespace
}  // namespace torvelin::platform
