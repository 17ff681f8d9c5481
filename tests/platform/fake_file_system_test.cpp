#include "support/fake_file_system.h"

#include <gtest/gtest.h>

#include "platform/system_error.h"
#include "support/system_calls.h"

namespace torvelin::testing {

using platform::ErrorKind;
using platform::FileHandle;
namespace {

TEST(FakeFileSystem, FailsTheChosenCallAndRecordsEveryCall) {
  FakeFileSystem files;
  files.addFile("a", "1");
  files.addFile("b", "2");
  files.failCall(FileOperation::openReadOnly, 2, ErrorKind::sharingViolation);
  files.failPath(FileOperation::changeDirectory, "tracks", ErrorKind::refused);
  files.addDirectory("tracks");

  const FileHandle first = files.openReadOnly("a");
  EXPECT_EQ(ErrorKind::sharingViolation, errorOf([&] { files.openReadOnly("b"); }));
  const FileHandle third = files.openReadOnly("b");
  EXPECT_EQ(ErrorKind::refused, errorOf([&] { files.changeDirectory("tracks"); }));
  EXPECT_EQ("/", files.currentDirectory());
  EXPECT_EQ(2u, files.openFileCount());

  const std::vector<FakeFileCall> expected = {
      {FileOperation::openReadOnly, "/a", std::nullopt},
      {FileOperation::openReadOnly, "/b", ErrorKind::sharingViolation},
      {FileOperation::openReadOnly, "/b", std::nullopt},
      {FileOperation::changeDirectory, "/tracks", ErrorKind::refused},
  };
  EXPECT_EQ(expected, files.calls());
  files.close(first);
  files.close(third);
}

TEST(FakeFileSystem, AShortenedWriteStoresOnlyPartOfTheData) {
  FakeFileSystem files;
  files.addFile("log.txt", "");
  files.shortenWrite(2, 3);
  const FileHandle log = files.openReadWriteLocked("log.txt", [] {}).handle;
  EXPECT_EQ(2u, files.writeAt(log, 0, bytesOf("ab")));
  EXPECT_EQ(3u, files.writeAt(log, 2, bytesOf("cdefg")));
  files.close(log);
  EXPECT_EQ("abcde", files.fileBytes("log.txt"));
}

}  // namespace
}  // namespace torvelin::testing
