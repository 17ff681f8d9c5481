/*
 * Feeds made-up zip listings to gameInArchive and checks both outcomes: a refusal, compared word
 * for word, or a file system that readPlayerLaps can use. The listings live in memory, so no zip
 * is unpacked and an entry's size is only what the listing claims. One test covers the entries
 * that decide a refusal, the other what can be reached once an archive is accepted.
 */
#include "league/archived_game.h"

#include <gtest/gtest.h>

#include "league/player_laps.h"
#include "platform/system_error.h"

namespace torvelin {
namespace {

class ListedArchive final : public Archive {
 public:
  explicit ListedArchive(std::vector<ArchiveEntry> entries, std::string bytes = {})
      : entries_(std::move(entries)), bytes_(std::move(bytes)) {}
  const std::vector<ArchiveEntry>& entries() const override { return entries_; }
  // Both arguments are ignored: whichever entry is asked for, the same bytes come back, so a
  // listing here should hold at most one file whose content matters.
  std::string read(std::size_t, std::size_t) override { return bytes_; }

 private:
  std::vector<ArchiveEntry> entries_;
  std::string bytes_;
};

// Gives the refusal's text, or "accepted" when nothing is thrown. An exception of another type
// passes through and fails the test.
std::string refusalOf(std::vector<ArchiveEntry> entries) {
  ListedArchive archive(std::move(entries));
  try {
    gameInArchive(archive);
  } catch (const ArchiveRefusal& refusal) {
    return refusal.what();
  }
  return "accepted";
}

TEST(ArchivedGame, RefusesEntriesThatLeaveTheZipOrAreNoFiles) {
  // An ordinary record file goes first in each listing, so the outcome turns on the entry under
  // test.
  const ArchiveEntry game{"tracks/atlanta/records.txt", 0};
  const struct Case {
    ArchiveEntry entry;
    const char* refusal;
  } cases[] = {
      {{"..\\..\\autoexec.bat", 1}, "its entry '../../autoexec.bat' climbs out of the zip's folder: refused"},
      {{"tracks/../../x", 1}, "its entry 'tracks/../../x' climbs out of the zip's folder: refused"},
      {{"C:/x", 1}, "its entry 'C:/x' has an absolute path: refused"},
      {{"\\x", 1}, "its entry '/x' has an absolute path: refused"},
      {{"tracks/dover", 1, true}, "its entry 'tracks/dover' is a link: refused"},
      {{"tracks/dover/records.txt", 10, false, true}, "its record file 'tracks/dover/records.txt' is encrypted: refused"},
      {{"tracks/dover/RECORDS.TXT", archivedRecordFileLimit + 1},
       "its record file 'tracks/dover/RECORDS.TXT' unpacks to 65537 bytes, more than a record file holds (65536 "
       "at most): refused"},
      {{"bad\x1b[2Jname/..", 1}, "its entry 'bad?[2Jname/..' climbs out of the zip's folder: refused"},
      // Names that only look like climbing are names.
      {{"tracks/..notes", 1}, "accepted"},
      {{"tracks/dover/records.txt.bak", archivedRecordFileLimit + 1}, "accepted"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.refusal, refusalOf({game, c.entry})) << c.entry.name;
  // The entry limit is itself allowed, and repeated names are no reason to refuse.
  EXPECT_EQ("accepted", refusalOf(std::vector<ArchiveEntry>(archiveEntryLimit, game)));
}

TEST(ArchivedGame, IsReadLikeAGameFolderAndNothingAboveIt) {
  const std::string records = "TRKNM Ida\r\nTRKTM 1\r\nPLRNM Ada_Invented\r\nPLRTM 31123\r\n\r\n\r\n\r\n1\r\nx\r\n";
  ListedArchive archive({{"My Game/", 0}, {"My Game/TRACKS/ATLANTA/RECORDS.TXT", records.size()}}, records);
  const std::unique_ptr<platform::FileSystem> game = gameInArchive(archive);
  const PlayerLaps laps = readPlayerLaps(*game);
  EXPECT_TRUE(laps[0].timed);
  EXPECT_EQ("Ada Invented", laps[0].driver);
  EXPECT_EQ("180.0893", laps[0].mph);
  EXPECT_FALSE(laps[1].timed);
  EXPECT_EQ("tracks/bristol", laps[1].path);
  EXPECT_THROW(game->changeDirectory(".."), platform::SystemError);
  // Two folders down and three up ends one above the game's folder, so the open must throw.
  EXPECT_THROW(game->openReadOnly("TRACKS/ATLANTA/../../../etc/passwd"), platform::SystemError);
}

}  // namespace
}  // namespace torvelin
