// Every file-system call a complete run makes, failed in turn with each error
// that matters: the run must stop with the right message and row label, in
// the right directory, with the log holding exactly what was written before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <ostream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "report/failure_guide.h"
#include "support/fake_file_system.h"
#include "vocabulary/run_failure.h"
#include "support/game_run.h"

namespace torvelin::testing {
// Names the parameter in the test list.
void PrintTo(FileOperation operation, std::ostream* out) { *out << operationName(operation); }
}  // namespace torvelin::testing

namespace torvelin {
namespace {

using testing::FakeFileCall;
using testing::FileOperation;
using testing::GameRun;
using platform::ErrorKind;

bool isSharing(ErrorKind error) { return error == ErrorKind::sharingViolation; }

bool isTrackDirectory(const std::string& path) {
  return path.starts_with("/tracks/") && path.find('/', 8) == std::string::npos;
}

// What a fault at one call of the fault-free run must lead to.
struct Outcome {
  std::optional<std::string_view> message;  // none: the run completes all the same
  std::string directory = "/";
  std::size_t logBytes = 0;  // how much of the fault-free log is kept
};

// The rules the messages follow, by the step the call belongs to. `before` is
// the fault-free call just before this one, `track` the track directory of the
// row under way.
Outcome expectedOutcome(const FakeFileCall& call, const FakeFileCall* before, const std::string& track,
                        ErrorKind error) {
  const std::string_view accessOrSharing = isSharing(error) ? message::permissionDenied : message::pathFileAccessError;
  const bool onLog = call.path == "/torvelin.txt";
  Outcome outcome;
  switch (call.operation) {
    case FileOperation::listDirectory:
      // Only the name matching looks into directories; without it the exact
      // names go on and the game's names are exact.
      return outcome;
    case FileOperation::changeDirectory:
      outcome.message = error == ErrorKind::refused ? message::pathFileAccessError : message::pathNotFound;
      outcome.directory = isTrackDirectory(call.path) ? "/" : call.path == "/tracks" ? track : "/tracks";
      return outcome;
    case FileOperation::openCurrentDirectory:
    case FileOperation::returnToDirectory:
      // Holding the start before the first track, and returning to it after
      // every track's two ".." steps: the current directory is the start.
      outcome.message = error == ErrorKind::refused ? message::pathFileAccessError : message::pathNotFound;
      return outcome;
    case FileOperation::openReadOnly:
      outcome.message = isSharing(error)   ? message::permissionDenied
                        : error == ErrorKind::refused ? message::pathFileAccessError
                                          : message::fileNotFound;
      outcome.directory = track;
      return outcome;
    case FileOperation::openReadWriteLocked: {
      const bool reopenAfterCreate = before != nullptr && before->operation == FileOperation::createFile;
      if (error == ErrorKind::missingFile) {
        // A missing log is created, and one that is there after all is used.
        if (!reopenAfterCreate) return outcome;
        outcome.message = message::fileNotFound;
        return outcome;
      }
      outcome.message = accessOrSharing;
      return outcome;
    }
    case FileOperation::createFile:
      outcome.message = error == ErrorKind::full ? message::tooManyFiles : message::pathFileAccessError;
      return outcome;
    case FileOperation::writeAt:
      outcome.message = accessOrSharing;
      return outcome;
    case FileOperation::close:
      outcome.message = onLog ? accessOrSharing : message::pathFileAccessError;
      return outcome;
    case FileOperation::read:
      outcome.message = accessOrSharing;
      if (!onLog) outcome.directory = track;
      return outcome;
    case FileOperation::readAt:
    case FileOperation::truncate:
      outcome.message = accessOrSharing;
      return outcome;
  }
  return outcome;
}

std::string rowLabelText(int rowsBegun) {
  if (rowsBegun == 0) return "No line number in ";
  const int bases[] = {0, 100, 1000};
  const int row = rowsBegun - 1;
  return std::to_string(bases[row / 16] + row % 16 + 1) + " of ";
}

std::string failureLineStart(std::string_view message, int rowsBegun) {
  return std::string(message) + " in line " + rowLabelText(rowsBegun) + "module TORVELIN at address ";
}

class FaultInjection : public ::testing::TestWithParam<FileOperation> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(reference_.run().termination);
    ASSERT_EQ(63u, reference_.logLineCount());
    ASSERT_EQ(reference_.files.fileBytes("/torvelin.txt").size(),
              std::accumulate(reference_.ledger.stored.begin(), reference_.ledger.stored.end(), std::size_t{0}));
  }

  // Runs afresh with `arrange` applied and checks the outcome. The run is the
  // fault-free one up to the faulty call, so what it had written by then is
  // the fault-free log up to `outcome.logBytes`.
  void expectRun(const std::function<void(GameRun&)>& arrange, const Outcome& outcome, int rowsBegun,
                 std::size_t callsBefore, const std::string& what) {
    GameRun run;
    arrange(run);
    const RunEnding ending = run.run();
    const std::vector<FakeFileCall>& calls = run.files.calls();
    ASSERT_LT(callsBefore, calls.size()) << what;
    EXPECT_TRUE(std::equal(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(callsBefore),
                           reference_.files.calls().begin()))
        << what << ": the run went differently before the fault";
    const std::string log = run.logBytes();
    if (!outcome.message) {
      EXPECT_EQ(reference_.logBytes(), log) << what;
      EXPECT_EQ(reference_.streams.output, run.streams.output) << what;
    } else {
      const std::string line = run.lastOutputLine();
      EXPECT_EQ(failureLineStart(*outcome.message, rowsBegun), line.substr(0, line.size() - 9)) << what;
      // The address is one the guide explains, with this message among its own.
      const std::string address = line.substr(line.size() - 9);
      const std::optional<FailureAddress> parsed = parseAddress(address);
      ASSERT_TRUE(parsed) << what << ": " << address;
      const std::vector<std::string_view> messages = messagesAt(*parsed);
      EXPECT_NE(messages.end(), std::ranges::find(messages, *outcome.message))
          << what << ": the guide lists no " << *outcome.message << " at " << address;
      // A file that failed is named as the program used it.
      ASSERT_TRUE(ending.failure) << what;
      EXPECT_EQ(address, ending.failure->address) << what;
      EXPECT_FALSE(ending.failure->path.empty()) << what;
      EXPECT_EQ(reference_.logBytes().substr(0, outcome.logBytes), log) << what;
    }
    EXPECT_EQ(outcome.directory, run.files.currentDirectory()) << what;
    EXPECT_EQ(0u, run.files.openFileCount()) << what;
  }

  GameRun reference_;
};

TEST_P(FaultInjection, EveryCallOfThisKindFailsWithEachError) {
  const FileOperation kind = GetParam();
  const std::vector<FakeFileCall> calls = reference_.files.calls();
  std::map<FileOperation, int> callNumbers;
  int rowsBegun = 0;
  std::size_t writes = 0;
  std::size_t logBefore = 0;
  std::string track = "/";
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const FakeFileCall& call = calls[i];
    const int callNumber = ++callNumbers[call.operation];
    if (call.operation == FileOperation::changeDirectory && isTrackDirectory(call.path)) {
      ++rowsBegun;
      track = call.path;
    }
    // One faulty call tells enough; the rest would repeat it.
    if (call.operation == kind && !HasFailure()) {
      const FakeFileCall* before = i > 0 ? &calls[i - 1] : nullptr;
      for (const ErrorKind error : {ErrorKind::missingFile, ErrorKind::refused, ErrorKind::sharingViolation,
                                    ErrorKind::deviceFault, ErrorKind::full}) {
        const std::string what = std::string(testing::operationName(call.operation)) + " call " +
                                 std::to_string(callNumber) + " on " + call.path + ": " +
                                 std::string(platform::errorKindName(error));
        Outcome outcome = expectedOutcome(call, before, track, error);
        outcome.logBytes = logBefore;
        if (call.operation == FileOperation::writeAt && error == ErrorKind::full) {
          // A full device is a write that stores fewer bytes than asked, here none.
          outcome.message = message::diskFull;
          expectRun([&](GameRun& run) { run.files.shortenWrite(callNumber, 0); }, outcome, rowsBegun, i, what);
          continue;
        }
        // The start is held inside the first row, before its track is entered.
        const int label = call.operation == FileOperation::openCurrentDirectory ? rowsBegun + 1 : rowsBegun;
        expectRun([&](GameRun& run) { run.files.failCall(call.operation, callNumber, error); }, outcome, label, i,
                  what);
      }
      if (call.operation == FileOperation::writeAt) {
        // The disk fills part-way through the block: the part it took stays.
        const std::size_t blockBytes = reference_.ledger.stored[writes];
        const Outcome outcome{message::diskFull, "/", logBefore + blockBytes / 2};
        expectRun([&](GameRun& run) { run.files.shortenWrite(callNumber, blockBytes / 2); }, outcome, rowsBegun, i,
                  "write call " + std::to_string(callNumber) + " stores half");
      }
    }
    if (call.operation == FileOperation::writeAt) logBefore += reference_.ledger.stored[writes++];
  }
  EXPECT_LT(0, callNumbers[kind]) << "a complete run makes this call";
  EXPECT_EQ(53u, writes);
  EXPECT_EQ(48, rowsBegun);
}

std::string callKindName(const ::testing::TestParamInfo<FileOperation>& kind) {
  const char* names[] = {"changeDirectory", "openCurrentDirectory", "returnToDirectory",
                         "listDirectory",   "openReadOnly",         "openReadWriteLocked", "createFile",
                         "read",            "readAt",               "truncate",            "writeAt",
                         "close"};
  return names[static_cast<std::size_t>(kind.param)];
}

INSTANTIATE_TEST_SUITE_P(
    AllCalls, FaultInjection,
    ::testing::Values(FileOperation::changeDirectory, FileOperation::openCurrentDirectory,
                      FileOperation::returnToDirectory, FileOperation::listDirectory, FileOperation::openReadOnly,
                      FileOperation::openReadWriteLocked, FileOperation::createFile, FileOperation::read,
                      FileOperation::writeAt, FileOperation::close),
    callKindName);

}  // namespace
}  // namespace torvelin
