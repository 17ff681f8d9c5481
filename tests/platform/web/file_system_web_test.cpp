// What the picked folder in memory does beyond the file-system contract: the
// files it hands back once the run is over, and the names a page may bring.

#include "file_system_web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "support/expect_throws.h"
#include "support/system_calls.h"

namespace torvelin::platform {
namespace {

using testing::bytesOf;
using Files = std::vector<ChangedFile>;

// A picked file's bytes as the page holds them, read at most `step` bytes
// at a time, with each read counted.
class BytesOnPage final : public PickedBytes {
 public:
  explicit BytesOnPage(std::string bytes, std::size_t step = 3) : bytes_(std::move(bytes)), step_(step) {}
  std::uint64_t length() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    EXPECT_LT(offset, bytes_.size());
    ++reads;
    const std::size_t count = std::min({buffer.size(), step_, bytes_.size() - static_cast<std::size_t>(offset)});
    std::memcpy(buffer.data(), bytes_.data() + offset, count);
    readBytes += count;
    return count;
  }
  int reads = 0;
  std::size_t readBytes = 0;

 private:
  std::string bytes_;
  std::size_t step_;
};

std::string readAllAt(FileSystem& files, FileHandle file, std::uint64_t from) {
  std::string text;
  std::array<std::byte, 64> chunk{};
  while (const std::size_t count = files.readAt(file, from + text.size(), chunk)) {
    text.append(reinterpret_cast<const char*>(chunk.data()), count);
  }
  return text;
}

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
  EXPECT_EQ((Files{{"TORVELIN.TXT", std::nullopt, "old\r\nnew"}, {"tracks/atlanta/made.txt", std::nullopt, ""}}),
            folder.changedFiles());
}

// A log of years stays with the page: the run reads the bytes it asks for,
// and the folder hands back how much of the picked file begins the log and
// what the run wrote after it.
TEST(PickedFolder, KeepsAPickedFilesBytesWithThePageAndHoldsOnlyWhatTheRunWrote) {
  MemoryFileSystem folder;
  const auto onPage = std::make_shared<BytesOnPage>("An earlier report\r\n\x1a\x1a");
  folder.addPickedFile("TORVELIN.TXT", onPage);
  const LockedFile log = folder.openReadWriteLocked("TORVELIN.TXT", [] {});
  EXPECT_EQ(21u, log.length);
  EXPECT_EQ("report\r\n\x1a\x1a", readAllAt(folder, log.handle, 11));
  EXPECT_EQ(4, onPage->reads);  // three bytes a read: 10 bytes in 4 reads
  EXPECT_EQ(std::optional<std::string>(""), folder.fileBytes("TORVELIN.TXT"));

  folder.truncate(log.handle, 19);  // the Ctrl-Z tail cut, as the log does
  EXPECT_EQ(3u, folder.writeAt(log.handle, 19, bytesOf("new")));
  EXPECT_EQ(2u, folder.writeAt(log.handle, 22, bytesOf("\r\n")));
  EXPECT_EQ("report\r\nnew\r\n", readAllAt(folder, log.handle, 11));
  folder.close(log.handle);
  EXPECT_EQ((Files{{"TORVELIN.TXT", 19, "new\r\n"}}), folder.changedFiles());

  // A write inside the picked bytes takes them into memory from there on,
  // and no further back.
  const LockedFile again = folder.openReadWriteLocked("TORVELIN.TXT", [] {});
  EXPECT_EQ(1u, folder.writeAt(again.handle, 3, bytesOf("_")));
  folder.close(again.handle);
  EXPECT_EQ((Files{{"TORVELIN.TXT", 3, "_arlier report\r\nnew\r\n"}}), folder.changedFiles());
  const LockedFile cut = folder.openReadWriteLocked("TORVELIN.TXT", [] {});
  folder.truncate(cut.handle, 1);
  EXPECT_EQ(24u, cut.length);
  folder.close(cut.handle);
  EXPECT_EQ((Files{{"TORVELIN.TXT", 1, ""}}), folder.changedFiles());
}

// As the watch goes on, the page writes what the run appended into the
// picked folder each time: every byte is handed over once, and once written
// there it is read from the picked file, no longer held in memory.
TEST(PickedFolder, TheWatchHandsEachWrittenByteOverOnceAndKeepsOnlyWhatIsNotWrittenYet) {
  MemoryFileSystem folder;
  folder.addPickedFile("torvelin.txt", std::make_shared<BytesOnPage>("old\r\n"));
  folder.addFile("tracks/atlanta/records.txt", "nine lines");
  const auto append = [&folder](std::string_view text) {
    const LockedFile log = folder.openReadWriteLocked("torvelin.txt", [] {});
    folder.writeAt(log.handle, log.length, bytesOf(text));
    folder.close(log.handle);
  };
  append("one");
  EXPECT_EQ((Files{{"torvelin.txt", 5, "one"}}), folder.handOverWritten());
  EXPECT_EQ(Files{}, folder.handOverWritten());
  append("two");
  // The page has written "one" meanwhile; "two" is on its way.
  folder.settle("torvelin.txt", std::make_shared<BytesOnPage>("old\r\none"), 3);
  EXPECT_EQ(std::optional<std::string>("two"), folder.fileBytes("torvelin.txt"));
  EXPECT_EQ((Files{{"torvelin.txt", 8, "two"}}), folder.handOverWritten());
  folder.settle("torvelin.txt", std::make_shared<BytesOnPage>("old\r\nonetwo"), 3);
  EXPECT_EQ(std::optional<std::string>(""), folder.fileBytes("torvelin.txt"));
  EXPECT_EQ(Files{}, folder.changedFiles());
  const LockedFile log = folder.openReadWriteLocked("torvelin.txt", [] {});
  EXPECT_EQ(11u, log.length);
  EXPECT_EQ("old\r\nonetwo", readAllAt(folder, log.handle, 0));
  folder.close(log.handle);

  folder.removeFile("tracks/atlanta/records.txt");
  folder.removeFile("tracks/atlanta/records.txt");  // gone already: nothing to do
  EXPECT_TRUE(testing::throwsSuch<SystemError>([&] { folder.openReadOnly("tracks/atlanta/records.txt"); },
                                              &SystemError::kind, ErrorKind::missingFile));
  EXPECT_EQ(std::vector<std::string>{}, folder.listDirectory("tracks/atlanta"));
}

// A gigabyte log: its length comes from the page, and the run that reads
// only its tail reads nothing more of it.
TEST(PickedFolder, AHugePickedFileIsNeitherCopiedNorReadBeyondWhatIsAskedFor) {
  class HugeOnPage final : public PickedBytes {
   public:
    std::uint64_t length() const override { return std::uint64_t{5} << 30; }
    std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
      readBytes += buffer.size();
      EXPECT_LE(offset + buffer.size(), length());
      std::fill(buffer.begin(), buffer.end(), std::byte{'x'});
      return buffer.size();
    }
    std::uint64_t readBytes = 0;
  };
  MemoryFileSystem folder;
  const auto onPage = std::make_shared<HugeOnPage>();
  folder.addPickedFile("torvelin.txt", onPage);
  const LockedFile log = folder.openReadWriteLocked("torvelin.txt", [] {});
  EXPECT_EQ(std::uint64_t{5} << 30, log.length);
  std::array<std::byte, 128> tail{};
  EXPECT_EQ(128u, folder.readAt(log.handle, log.length - 128, tail));
  EXPECT_EQ(5u, folder.writeAt(log.handle, log.length, bytesOf("added")));
  EXPECT_EQ(0u, folder.readAt(log.handle, log.length + 5, tail));
  folder.close(log.handle);
  EXPECT_EQ(128u, onPage->readBytes);
  EXPECT_EQ((Files{{"torvelin.txt", std::uint64_t{5} << 30, "added"}}), folder.changedFiles());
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
  EXPECT_EQ("tracks/atlanta", folder.currentPath());
  folder.returnToTop();
  EXPECT_EQ("", folder.currentPath());
  EXPECT_EQ(std::vector<std::string>{"tracks"}, folder.listDirectory("."));
}

}  // namespace
}  // namespace torvelin::platform
