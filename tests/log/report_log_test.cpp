#include "log/report_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "log/report_log_test_support.h"
#include "support/fake_file_system.h"
#include "platform/platform.h"
#include "vocabulary/run_failure.h"
#include "support/temp_directory.h"

namespace torvelin {
namespace {

using testing::FakeFileSystem;
using testing::FileOperation;

TEST(ReportLog, AppendsAtTheEndOrOverAnEndOfFileMarkInTheLastBytes) {
  const std::string block = "Block text\r\n";
  const std::string filler(200, 'x');
  struct Case {
    const char* label;
    std::optional<std::string> before;  // none: no log yet
    std::string after;
  } cases[] = {
      {"no log", std::nullopt, block},
      {"empty log", "", block},
      {"plain text", "old\r\n", "old\r\n" + block},
      {"mark at the end", "old\r\n\x1a", "old\r\n" + block},
      {"mark with nine bytes after it", "old\r\n\x1a" "123456789", "old\r\n" + block},
      {"first of two marks", "ab\x1a" "cd\x1a", "ab" + block},
      {"mark before the last 128 bytes", "a\x1a" + filler, "a\x1a" + filler + block},
      // More bytes after the mark than the block has: none of them is left.
      {"mark exactly 128 bytes from the end", "a\x1a" + std::string(127, 'y'), "a" + block},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeFileSystem files;
    if (c.before) files.addFile("torvelin.txt", *c.before);
    ReportLog log(files);
    writeBlock(log, {"Block text"});
    EXPECT_EQ(c.after, files.fileBytes("torvelin.txt"));
    EXPECT_EQ(0u, files.openFileCount());
  }
}

TEST(ReportLog, ALogWhoseNameDiffersInCaseIsTheLog) {
  FakeFileSystem files;
  files.addFile("TORVELIN.TXT", "old\r\n");
  ReportLog log(files);
  writeBlock(log, {"new"});
  EXPECT_EQ("old\r\nnew\r\n", files.fileBytes("TORVELIN.TXT"));
  EXPECT_FALSE(files.exists("torvelin.txt"));
  // A failure names the log as the directory holds it.
  files.failCall(FileOperation::writeAt, 2, platform::ErrorKind::deviceFault);
  const std::optional<RunFailure> failure = testing::raisedBy([&] { writeBlock(log, {"newer"}); });
  ASSERT_TRUE(failure);
  EXPECT_EQ("TORVELIN.TXT", failure->path());

  FakeFileSystem both;  // the exact name wins over another spelling
  both.addFile("TORVELIN.TXT", "upper\r\n");
  both.addFile("torvelin.txt", "lower\r\n");
  ReportLog second(both);
  writeBlock(second, {"new"});
  EXPECT_EQ("lower\r\nnew\r\n", both.fileBytes("torvelin.txt"));
  EXPECT_EQ("upper\r\n", both.fileBytes("TORVELIN.TXT"));
}

TEST(ReportLog, ABlockReachesTheFileInOneWriteOrInPiecesOf512) {
  FakeFileSystem files;
  ReportLog log(files);
  writeBlock(log, {"one", "two", "three"});
  const std::string longLine(1100, 'n');
  writeBlock(log, {longLine});
  long writes = 0;
  for (const auto& call : files.calls()) writes += call.operation == FileOperation::writeAt;
  EXPECT_EQ(1 + 3, writes);  // 1100 + 2 bytes: 512, 512, 78
  EXPECT_EQ("one\r\ntwo\r\nthree\r\n" + longLine + "\r\n", files.fileBytes("torvelin.txt"));
}

TEST(ReportLog, WritesOutsideABlockAndASecondOpenAreRefused) {
  FakeFileSystem files;
  ReportLog log(files);
  EXPECT_EQ(message::badFileNameOrNumber, failureOf([&] { log.writeLogLine("x"); }));
  log.openLogBlock();
  EXPECT_EQ(message::fileAlreadyOpen, failureOf([&] { log.openLogBlock(); }));
  log.closeLogBlock();
  EXPECT_EQ(message::badFileNameOrNumber, failureOf([&] { log.writeLogLine("x"); }));
}

TEST(ReportLog, EachRefusalGivesItsMessageAndLeavesNoFileOpen) {
  struct Case {
    const char* label;
    FileOperation operation;
    int callNumber;
    platform::ErrorKind error;
    std::string_view message;
    bool logExists = true;
  } cases[] = {
      {"open refused", FileOperation::openReadWriteLocked, 1, platform::ErrorKind::refused, message::pathFileAccessError},
      {"open: a directory of that name", FileOperation::openReadWriteLocked, 1, platform::ErrorKind::isDirectory, message::pathFileAccessError},
      {"open: file held by another program, or its lock beyond the wait", FileOperation::openReadWriteLocked, 1, platform::ErrorKind::sharingViolation, message::permissionDenied},
      {"open: no free handle", FileOperation::openReadWriteLocked, 1, platform::ErrorKind::tooManyOpenFiles, message::pathFileAccessError},
      {"open: the lock or the length refused", FileOperation::openReadWriteLocked, 1, platform::ErrorKind::deviceFault, message::pathFileAccessError},
      {"create: directory full", FileOperation::createFile, 1, platform::ErrorKind::full, message::tooManyFiles, false},
      {"create refused", FileOperation::createFile, 1, platform::ErrorKind::refused, message::pathFileAccessError, false},
      {"reopen after create: vanished", FileOperation::openReadWriteLocked, 2, platform::ErrorKind::missingFile, message::fileNotFound, false},
      {"reopen after create: held", FileOperation::openReadWriteLocked, 2, platform::ErrorKind::sharingViolation, message::permissionDenied, false},
      {"tail read: held", FileOperation::readAt, 1, platform::ErrorKind::sharingViolation, message::permissionDenied},
      {"tail read refused", FileOperation::readAt, 1, platform::ErrorKind::deviceFault, message::pathFileAccessError},
      {"write refused", FileOperation::writeAt, 1, platform::ErrorKind::deviceFault, message::pathFileAccessError},
      {"write: held", FileOperation::writeAt, 1, platform::ErrorKind::sharingViolation, message::permissionDenied},
      {"close refused", FileOperation::close, 1, platform::ErrorKind::deviceFault, message::pathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeFileSystem files;
    if (c.logExists) files.addFile("torvelin.txt", "old\r\n");
    files.failCall(c.operation, c.callNumber, c.error);
    ReportLog log(files);
    EXPECT_EQ(c.message, failureOf([&] { writeBlock(log, {"new"}); }));
    EXPECT_EQ(0u, files.openFileCount());
    // The block counts as closed: the next one opens afresh.
    EXPECT_EQ(message::badFileNameOrNumber, failureOf([&] { log.writeLogLine("x"); }));
  }
}

// A block after this run's own finds the file's last bytes where it left
// them, without reading them again; the file comes out exactly as when every
// block reads them afresh, also where an end-of-file mark lies further back
// than the bytes this run has seen, and where another run or program wrote
// in between.
TEST(ReportLog, KnowsTheTailItLeftAndReadsItAgainOnlyWhereItMustBe) {
  const std::string far(100, 'f');
  const std::string blocks[] = {"first block", "second", std::string(200, 'r') + "ow", "last"};
  struct Case {
    const char* label;
    std::string before;
    // What another writer does to the file after the block of that number
    // (counted from 1); 0: nothing.
    int changedAfter = 0;
    std::function<void(FakeFileSystem&)> change = {};
    int tailReads = 1;
  } cases[] = {
      {"plain text", "old\r\n"},
      {"a mark at the end", "old\r\n\x1a"},
      // The first block goes over the later mark and ends short of where
      // the file ended, so the second block's last 128 bytes reach the
      // earlier mark, which no block has seen yet.
      {"two marks, the earlier unseen", "a\x1a" + std::string(30, 'b') + "\x1a" + far, 0, {}, 2},
      {"another run appended",
       "old\r\n",
       1,
       [](FakeFileSystem& files) {
         ReportLog other(files);
         writeBlock(other, {"another run's block"});
       },
       3},
      {"the file replaced by one of the same length with a mark",
       "old\r\n",
       2,
       [&](FakeFileSystem& files) {
         std::string same = files.fileBytes("torvelin.txt");
         same[same.size() - 3] = '\x1a';
         files.addFile("torvelin.txt", same);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeFileSystem knowing;
    FakeFileSystem afresh;
    knowing.addFile("torvelin.txt", c.before);
    afresh.addFile("torvelin.txt", c.before);
    ReportLog log(knowing);
    for (int number = 1; const std::string& block : blocks) {
      writeBlock(log, {block});
      ReportLog fresh(afresh);
      writeBlock(fresh, {block});
      if (number++ == c.changedAfter) {
        c.change(knowing);
        c.change(afresh);
      }
    }
    EXPECT_EQ(afresh.fileBytes("torvelin.txt"), knowing.fileBytes("torvelin.txt"));
    EXPECT_EQ(c.tailReads, std::ranges::count(knowing.calls(), FileOperation::readAt, &testing::FakeFileCall::operation));
  }
}

TEST(ReportLog, AShortWriteIsDiskFullAndKeepsWhatWasStored) {
  FakeFileSystem files;
  files.addFile("torvelin.txt", "earlier block\r\n");
  files.shortenWrite(1, 4);
  ReportLog log(files);
  EXPECT_EQ(message::diskFull, failureOf([&] { writeBlock(log, {"new row"}); }));
  EXPECT_EQ("earlier block\r\nnew ", files.fileBytes("torvelin.txt"));
  EXPECT_EQ(0u, files.openFileCount());
}

// After a block a full disk cut, the next begins a line of its own; after a
// whole one, or in a log that ends its lines, nothing is added.
TEST(ReportLog, ABlockAfterACutLineBeginsALineOfItsOwn) {
  const std::string line(600, 'r');
  FakeFileSystem files;
  files.addFile("torvelin.txt", "earlier block\r\n");
  files.shortenWrite(1, 4);
  ReportLog log(files);
  const auto appendAfterCut = [&] {
    log.openLogBlock();
    log.endCutLine();
    log.writeLogLine(line);
    log.closeLogBlock();
  };
  EXPECT_EQ(message::diskFull, failureOf(appendAfterCut));
  EXPECT_EQ("earlier block\r\nrrrr", files.fileBytes("torvelin.txt"));
  appendAfterCut();
  appendAfterCut();
  EXPECT_EQ("earlier block\r\nrrrr\r\n" + line + "\r\n" + line + "\r\n", files.fileBytes("torvelin.txt"));
  EXPECT_EQ(0u, files.openFileCount());
}

TEST(ReportLog, ClosingAfterAFailureWritesThePendingText) {
  FakeFileSystem files;
  ReportLog log(files);
  log.openLogBlock();
  log.writeLogLine("half a block");
  log.closeAfterFailure();
  EXPECT_EQ("half a block\r\n", files.fileBytes("torvelin.txt"));
  EXPECT_EQ(0u, files.openFileCount());
  log.closeAfterFailure();  // nothing open: nothing happens
}

// On the system's own disk; the browser has none (its folder in memory is
// under the file system contract).
#if !defined(__EMSCRIPTEN__)
TEST(ReportLog, ADirectoryNamedLikeTheLogIsAnAccessError) {
  testing::TempDirectory directory;
  testing::CurrentDirectoryGuard inside(directory.path());
  std::filesystem::create_directory("torvelin.txt");
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  platform::FileSystem& files = system->files();
  ReportLog log(files);
  EXPECT_EQ(message::pathFileAccessError, failureOf([&] { log.openLogBlock(); }));
}
#endif

}  // namespace
}  // namespace torvelin
