// The record reader against the in-memory file system: the exact sequence of
// its calls and keyboard checks, and the refusals that the real file system
// cannot be made to give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "support/failure_of.h"
#include "support/fake_file_system.h"
#include "records/record_test_support.h"
#include "records/track_record_file.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using testing::FakeFileSystem;
using testing::FileOperation;
using testing::nineLines;
using testing::failureOf;

class RecordFileCalls : public ::testing::Test {
 protected:
  RecordFileCalls() {
    files.addFile("tracks/atlanta/records.txt", nineLines());
    files.addFile("tracks/bristol/records.txt", nineLines());
    files.addFile("torvelin.txt", "");
  }

  // The calls made so far, with "check" where a keyboard check ran.
  std::vector<std::string> trace() const {
    std::vector<std::string> lines;
    std::size_t check = 0;
    for (std::size_t call = 0; call <= files.calls().size(); ++call) {
      for (; check < checksAt.size() && checksAt[check] == call; ++check) lines.emplace_back("check");
      if (call == files.calls().size()) break;
      const testing::FakeFileCall& made = files.calls()[call];
      lines.push_back(std::string(operationName(made.operation)) + ' ' + made.path +
                      (made.error ? " failed" : ""));
    }
    return lines;
  }

  std::function<void()> recordCheck() {
    return [this] { checksAt.push_back(files.calls().size()); };
  }

  FakeFileSystem files;
  TrackRecordReader reader{files};
  std::vector<std::size_t> checksAt;  // the call count at each keyboard check
};

TEST_F(RecordFileCalls, ChecksTheKeyboardBeforeEveryDirectoryChangeTheOpenAndEachLine) {
  const TrackRecordFile record = reader.readTrackRecordFile("tracks\\atlanta", recordCheck());
  EXPECT_EQ("line 1", record.lines[0]);
  const std::vector<std::string> expected = {
      "check",
      "open . /",               // the starting directory, held from the first read on
      "chdir /tracks/atlanta",  // the whole path in one change, nothing listed
      "check",
      "open /tracks/atlanta/records.txt",
      "check",
      "read /tracks/atlanta/records.txt",  // one buffer holds the whole file
      "check", "check", "check", "check", "check", "check", "check", "check",
      "check",
      "chdir /tracks",
      "check",
      "chdir /",
      "fchdir /",  // the start, by the directory held
  };
  EXPECT_EQ(expected, trace());
  EXPECT_EQ("/", files.currentDirectory());
  EXPECT_EQ(1u, files.openFileCount());  // the record file stays open

  reader.closeTrackRecordFile();
  EXPECT_EQ(0u, files.openFileCount());
  reader.closeTrackRecordFile();  // nothing open: nothing happens
  EXPECT_EQ("close /tracks/atlanta/records.txt", trace().back());
}

// Out of a linked tracks directory the two ".." steps lead elsewhere; the
// reader goes back to the start through the directory it holds.
TEST_F(RecordFileCalls, ComesBackToTheStartWhereTheTwoStepsUpLeadElsewhere) {
  files.addFile("elsewhere/torvelin.txt", "");
  files.leadUpFrom("/tracks", "/elsewhere");
  reader.readTrackRecordFile("tracks\\atlanta", [] {});
  EXPECT_EQ("/", files.currentDirectory());
  EXPECT_EQ("fchdir /", trace().back());
  reader.readTrackRecordFile("tracks\\bristol", [] {});
  EXPECT_EQ("/", files.currentDirectory());
}

TEST_F(RecordFileCalls, ABreakAtAKeyboardCheckStopsBeforeTheNextStep) {
  struct Case {
    int breakAtCheck;
    std::string_view lastCall;
    std::string_view directory;
    std::size_t openFiles;
  };
  const Case cases[] = {
      {1, "", "/", 0},
      {2, "chdir /tracks/atlanta", "/tracks/atlanta", 0},
      {3, "open /tracks/atlanta/records.txt", "/tracks/atlanta", 1},
      {12, "read /tracks/atlanta/records.txt", "/tracks/atlanta", 1},
      {13, "chdir /tracks", "/tracks", 1},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.breakAtCheck);
    FakeFileSystem fresh;
    fresh.addFile("tracks/atlanta/records.txt", nineLines());
    TrackRecordReader breaking(fresh);
    int checks = 0;
    EXPECT_THROW(breaking.readTrackRecordFile("tracks\\atlanta",
                                              [&] {
                                                if (++checks == example.breakAtCheck) throw RunBreak();
                                              }),
                 RunBreak);
    const std::string last =
        fresh.calls().empty() ? std::string()
                              : std::string(operationName(fresh.calls().back().operation)) + ' ' +
                                    fresh.calls().back().path;
    EXPECT_EQ(example.lastCall, last);
    EXPECT_EQ(example.directory, fresh.currentDirectory());
    EXPECT_EQ(example.openFiles, fresh.openFileCount());
  }
}

// A line that never ends, such as a huge file of NUL bytes, stays
// breakable: the keyboard is checked before every further buffer of it.
TEST_F(RecordFileCalls, ChecksTheKeyboardAtEveryBufferOfALongLine) {
  files.addFile("tracks/atlanta/records.txt", std::string(10 * recordReadBufferBytes, '\0'));
  int checks = 0;
  int readsAtBreak = 0;
  EXPECT_THROW(reader.readTrackRecordFile("tracks\\atlanta",
                                          [&] {
                                            if (++checks < 8) return;
                                            readsAtBreak = static_cast<int>(std::ranges::count(
                                                files.calls(), FileOperation::read, &testing::FakeFileCall::operation));
                                            throw RunBreak();
                                          }),
               RunBreak);
  // Checks 1 to 3 come before the directory change, the open and line 1;
  // each further one before a further buffer.
  EXPECT_EQ(5, readsAtBreak);
}

TEST_F(RecordFileCalls, ReadsNoFurtherThanTheLineLengthLimit) {
  files.addFile("tracks/atlanta/records.txt", std::string(1'000'000, 'a'));
  EXPECT_EQ(message::illegalFunctionCall, failureOf([&] { reader.readTrackRecordFile("tracks\\atlanta", [] {}); }));
  std::size_t reads = 0;
  for (const auto& call : files.calls()) reads += call.operation == FileOperation::read ? 1 : 0;
  EXPECT_EQ(maxTextLength / recordReadBufferBytes + 1, reads);
}

TEST_F(RecordFileCalls, AnOpenRecordFileIsClosedBeforeTheNextRead) {
  reader.readTrackRecordFile("tracks\\atlanta", [] {});
  reader.readTrackRecordFile("tracks\\bristol", [] {});
  EXPECT_EQ(1u, files.openFileCount());
}

struct RefusalCase {
  std::string_view name;
  FileOperation operation;
  int callNumber;
  platform::ErrorKind error;
  std::string_view message;
  std::string_view directoryLeft;
  std::size_t openFilesLeft;
};

void PrintTo(const RefusalCase& example, std::ostream* out) { *out << example.name; }

class Refusals : public RecordFileCalls, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, MapToTheirMessage) {
  const RefusalCase& example = GetParam();
  // Over one read buffer, so that a second read is made.
  files.addFile("tracks/atlanta/records.txt", std::string(600, 'a') + "\r\n" + nineLines());
  files.failCall(example.operation, example.callNumber, example.error);
  EXPECT_EQ(example.message, failureOf([&] { reader.readTrackRecordFile("tracks\\atlanta", [] {}); }));
  EXPECT_EQ(example.directoryLeft, files.currentDirectory());
  EXPECT_EQ(example.openFilesLeft, files.openFileCount());
}

constexpr auto chdir = FileOperation::changeDirectory;
constexpr auto open = FileOperation::openReadOnly;
constexpr auto read = FileOperation::read;

INSTANTIATE_TEST_SUITE_P(
    RecordFile, Refusals,
    ::testing::Values(
        RefusalCase{"EnterRefusedOtherwise", chdir, 1, platform::ErrorKind::deviceFault, message::pathNotFound, "/", 0},
        RefusalCase{"EnterNotPermitted", chdir, 1, platform::ErrorKind::refused, message::pathFileAccessError, "/", 0},
        RefusalCase{"FirstWayBackMissing", chdir, 2, platform::ErrorKind::missingFile, message::pathNotFound, "/tracks/atlanta", 1},
        RefusalCase{"FirstWayBackNotPermitted", chdir, 2, platform::ErrorKind::refused, message::pathFileAccessError, "/tracks/atlanta", 1},
        RefusalCase{"SecondWayBackMissing", chdir, 3, platform::ErrorKind::missingFile, message::pathNotFound, "/tracks", 1},
        RefusalCase{"OpenBusy", open, 1, platform::ErrorKind::sharingViolation, message::permissionDenied, "/tracks/atlanta", 0},
        RefusalCase{"OpenNotPermitted", open, 1, platform::ErrorKind::refused, message::pathFileAccessError, "/tracks/atlanta", 0},
        RefusalCase{"OpenOfADirectory", open, 1, platform::ErrorKind::isDirectory, message::pathFileAccessError, "/tracks/atlanta", 0},
        RefusalCase{"OpenFailsOtherwise", open, 1, platform::ErrorKind::deviceFault, message::fileNotFound, "/tracks/atlanta", 0},
        RefusalCase{"OpenWithoutAFreeHandle", open, 1, platform::ErrorKind::tooManyOpenFiles, message::fileNotFound, "/tracks/atlanta", 0},
        RefusalCase{"ReadLocked", read, 1, platform::ErrorKind::sharingViolation, message::permissionDenied, "/tracks/atlanta", 1},
        RefusalCase{"ReadFails", read, 1, platform::ErrorKind::deviceFault, message::pathFileAccessError, "/tracks/atlanta", 1},
        RefusalCase{"LaterReadFails", read, 2, platform::ErrorKind::deviceFault, message::pathFileAccessError, "/tracks/atlanta", 1},
        RefusalCase{"ReadNotPermitted", read, 2, platform::ErrorKind::refused, message::pathFileAccessError, "/tracks/atlanta", 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RecordFileCalls, AnUnlistableDirectoryFallsBackToTheExactName) {
  files.failPath(FileOperation::listDirectory, "tracks", platform::ErrorKind::deviceFault);
  EXPECT_EQ("no failure", failureOf([&] { reader.readTrackRecordFile("tracks\\atlanta", [] {}); }));
  reader.closeTrackRecordFile();

  FakeFileSystem upperCase;
  upperCase.addFile("TRACKS/ATLANTA/RECORDS.TXT", nineLines());
  upperCase.failPath(FileOperation::listDirectory, "TRACKS", platform::ErrorKind::deviceFault);
  TrackRecordReader upperCaseReader(upperCase);
  EXPECT_EQ(message::pathNotFound, failureOf([&] { upperCaseReader.readTrackRecordFile("tracks\\atlanta", [] {}); }));
  EXPECT_EQ("/", upperCase.currentDirectory());
}

TEST_F(RecordFileCalls, ARefusedCloseStillReleasesTheFile) {
  reader.readTrackRecordFile("tracks\\atlanta", [] {});
  files.failCall(FileOperation::close, 1, platform::ErrorKind::deviceFault);
  EXPECT_EQ(message::pathFileAccessError, failureOf([&] { reader.closeTrackRecordFile(); }));
  EXPECT_EQ(0u, files.openFileCount());
  reader.closeTrackRecordFile();
  EXPECT_EQ(1, std::ranges::count(files.calls(), FileOperation::close, &testing::FakeFileCall::operation));
}

TEST_F(RecordFileCalls, EachFailingStepNamesItsOwnPlaceAndThePathItUsed) {
  struct Case {
    FileOperation operation;
    int callNumber;
    FailurePlace place;
    std::string path;
  } cases[] = {
      {FileOperation::openCurrentDirectory, 1, FailurePlace::holdStartDirectory, "."},
      {chdir, 1, FailurePlace::enterTrackDirectory, "tracks/atlanta"},
      {open, 1, FailurePlace::openRecordFile, "records.txt"},
      {read, 1, FailurePlace::readRecordFile, "records.txt"},
      {chdir, 2, FailurePlace::leaveTrackDirectory, ".."},
      {chdir, 3, FailurePlace::leaveTracksDirectory, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testing::operationName(c.operation)) + " " + std::to_string(c.callNumber));
    FakeFileSystem failing;
    failing.addFile("tracks/atlanta/records.txt", nineLines());
    failing.failCall(c.operation, c.callNumber, platform::ErrorKind::refused);
    TrackRecordReader failingReader(failing);
    const std::optional<RunFailure> failure =
        testing::raisedBy([&] { failingReader.readTrackRecordFile("tracks\\atlanta", [] {}); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(c.place, failure->place());
    EXPECT_EQ(c.path, failure->path());
  }
}

}  // namespace
}  // namespace torvelin
