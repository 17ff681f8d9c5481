#include "platform/fake_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system_error.h"
#include "support/system_calls.h"

namespace torvelin::platform {
namespace {

using testing::bytesOf;
using testing::errorOf;

TEST(FakeFileSystem, BehavesLikeAFileSystem) {
  FakeFileSystem files;
  files.addFile("tracks/atlanta/records.txt", "abc");
  EXPECT_EQ(std::vector<std::string>{"atlanta"}, files.listDirectory("tracks"));
  files.changeDirectory("tracks/atlanta");
  EXPECT_EQ("/tracks/atlanta", files.currentDirectory());
  EXPECT_EQ(ENOENT, errorOf([&] { files.changeDirectory("nowhere"); }));
  EXPECT_EQ(ENOTDIR, errorOf([&] { files.changeDirectory("records.txt"); }));
  EXPECT_EQ("/tracks/atlanta", files.currentDirectory());

  files.createFile("log.txt");
  EXPECT_EQ(EEXIST, errorOf([&] { files.createFile("log.txt"); }));
  const FileHandle log = files.openReadWrite("log.txt");
  files.write(log, bytesOf("hello"));
  files.seek(log, 1);
  files.write(log, bytesOf("E"));
  EXPECT_EQ(5u, files.seekToEnd(log));
  files.write(log, bytesOf("!"));  // at the end now
  std::array<std::byte, 3> middle{};
  EXPECT_EQ(3u, files.readAt(log, 1, middle));
  EXPECT_EQ(std::byte{'E'}, middle[0]);
  files.close(log);
  EXPECT_EQ("hEllo!", files.fileBytes("/tracks/atlanta/log.txt"));

  files.changeDirectory("../..");
  EXPECT_EQ("/", files.currentDirectory());
  const FileHandle directory = files.openReadOnly("tracks");
  std::array<std::byte, 4> buffer{};
  EXPECT_EQ(EISDIR, errorOf([&] { files.read(directory, buffer); }));
}

TEST(FakeFileSystem, FailsTheChosenCallAndRecordsEveryCall) {
  FakeFileSystem files;
  files.addFile("a", "1");
  files.addFile("b", "2");
  files.failCall(FileOperation::openReadOnly, 2, EBUSY);
  files.failPath(FileOperation::changeDirectory, "tracks", EACCES);
  files.addDirectory("tracks");

  const FileHandle first = files.openReadOnly("a");
  EXPECT_EQ(EBUSY, errorOf([&] { files.openReadOnly("b"); }));
  const FileHandle third = files.openReadOnly("b");
  EXPECT_EQ(EACCES, errorOf([&] { files.changeDirectory("tracks"); }));
  EXPECT_EQ("/", files.currentDirectory());
  EXPECT_EQ(2u, files.openFileCount());

  const std::vector<FakeFileCall> expected = {
      {FileOperation::openReadOnly, "/a", 0},
      {FileOperation::openReadOnly, "/b", EBUSY},
      {FileOperation::openReadOnly, "/b", 0},
      {FileOperation::changeDirectory, "/tracks", EACCES},
  };
  EXPECT_EQ(expected, files.calls());
  files.close(first);
  files.close(third);
}

TEST(FakeFileSystem, AShortenedWriteStoresOnlyPartOfTheData) {
  FakeFileSystem files;
  files.addFile("log.txt", "");
  files.shortenWrite(2, 3);
  const FileHandle log = files.openReadWrite("log.txt");
  EXPECT_EQ(2u, files.write(log, bytesOf("ab")));
  EXPECT_EQ(3u, files.write(log, bytesOf("cdefg")));
  files.close(log);
  EXPECT_EQ("abcde", files.fileBytes("log.txt"));
}

}  // namespace
}  // namespace torvelin::platform
