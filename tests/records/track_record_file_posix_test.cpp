// The record reader on the real POSIX file system: the failures that only
// permissions and the process's limits give.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "records/record_test_support.h"
#include "records/track_record_file.h"
#include "support/child_process.h"
#include "support/failure_of.h"
#include "support/temp_directory.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;
using testing::ChildUser;
using testing::nineLines;
using testing::failureOf;
using testing::TempDirectory;
using testing::whereNow;

// A failure case runs in a child process: some need an unprivileged user,
// one changes the process's limits, and all of them leave the current
// directory somewhere unusual.
struct FailureCase {
  std::string_view name;
  ChildUser user = ChildUser::same;
  std::function<void(const TempDirectory&)> arrange = [](const TempDirectory&) {};
  int checkNumber = 0;  // the keyboard check that runs `atCheck`; 0 for none
  std::function<void()> atCheck = [] {};
  std::string expected;  // "message @ current directory"
};

std::vector<FailureCase> failureCases() {
  const auto setMode = [](const char* path, fs::perms mode) {
    return [path, mode](const TempDirectory& game) { fs::permissions(game.path() / path, mode); };
  };
  const std::string accessError(message::pathFileAccessError);
  return {
      {"NoFreeFileHandle", ChildUser::same, {}, 2,
       [] {
         const rlimit few{32, 32};
         if (::setrlimit(RLIMIT_NOFILE, &few) != 0) throw std::runtime_error("setrlimit");
         while (::dup(0) >= 0) {
         }
       },
       std::string(message::fileNotFound) + " @ tracks/atlanta"},
      {"TrackDirectoryRefusesAccess", ChildUser::unprivileged,
       setMode("tracks/atlanta", fs::perms::none), 0, {}, accessError + " @ ."},
      {"RecordFileRefusesAccess", ChildUser::unprivileged,
       setMode("tracks/atlanta/records.txt", fs::perms::owner_write), 0, {},
       accessError + " @ tracks/atlanta"},
      // The checks before the two ".." changes are the 12th and the 13th.
      {"TracksDirectoryRefusesTheWayBack", ChildUser::unprivileged, {}, 12,
       [] { fs::permissions("..", fs::perms::owner_read | fs::perms::owner_write); },
       accessError + " @ tracks/atlanta"},
      {"StartingDirectoryRefusesTheWayBack", ChildUser::unprivileged, {}, 13,
       [] { fs::permissions("..", fs::perms::owner_read | fs::perms::owner_write); },
       accessError + " @ tracks"},
      // An unlistable directory can still be entered by its exact name, but
      // then a name in another case cannot be found.
      {"UnlistableTracksDirectoryExactName", ChildUser::unprivileged,
       setMode("tracks", fs::perms::owner_write | fs::perms::owner_exec), 0, {}, "no failure @ ."},
      {"UnlistableTracksDirectoryOtherCase", ChildUser::unprivileged,
       [](const TempDirectory& game) {
         fs::rename(game.path() / "tracks/atlanta", game.path() / "tracks/ATLANTA");
         fs::permissions(game.path() / "tracks", fs::perms::owner_write | fs::perms::owner_exec);
       },
       0, {}, std::string(message::pathNotFound) + " @ ."},
  };
}

void PrintTo(const FailureCase& example, std::ostream* out) { *out << example.name; }

class ReadFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailures, GiveTheirMessageAndLeaveTheCurrentDirectory) {
  const FailureCase& example = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own checks need free file handles in the child.
  if (example.name == "NoFreeFileHandle") GTEST_SKIP() << "needs free file handles under the sanitizer";
#endif
  TempDirectory game;
  testing::handToUnprivilegedUser(game.path());
  const std::string outcome = testing::runInChild(example.user, [&] {
    game.writeFile("tracks/atlanta/records.txt", nineLines());
    if (example.arrange) example.arrange(game);
    if (::chdir(game.path().c_str()) != 0) return std::string("cannot enter the game directory");
    const std::unique_ptr<platform::Platform> system = platform::makePlatform();
    platform::FileSystem& files = system->files();
    TrackRecordReader reader(files);
    int checks = 0;
    const std::string result = failureOf([&] {
      reader.readTrackRecordFile("tracks\\atlanta", [&] {
        if (++checks == example.checkNumber) example.atCheck();
      });
    });
    return result + " @ " + whereNow(game.path());
  });
  EXPECT_EQ(example.expected, outcome);
}

INSTANTIATE_TEST_SUITE_P(RecordFile, ReadFailures, ::testing::ValuesIn(failureCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace torvelin
