// The report log on the real POSIX file system: its lock and the refusals
// that only permissions give.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "log/report_log.h"
#include "log/report_log_test_support.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/temp_directory.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

// On the real file system: the lock is held for exactly the block, so a
// second run waits instead of writing over it.
TEST(ReportLog, HoldsAnExclusiveLockFromOpenToClose) {
  testing::TempDirectory directory;
  testing::CurrentDirectoryGuard inside(directory.path());
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  platform::FileSystem& files = system->files();
  ReportLog log(files);
  log.openLogBlock();
  const int other = ::open("torvelin.txt", O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(-1, ::flock(other, LOCK_EX | LOCK_NB));
  EXPECT_EQ(EWOULDBLOCK, errno);
  log.writeLogLine("row");
  log.closeLogBlock();
  EXPECT_EQ(0, ::flock(other, LOCK_EX | LOCK_NB));
  ::close(other);
}

// Permissions bind only an unprivileged user, so these run as one even when
// the tests run as root.
TEST(ReportLog, RefusalsOfTheRealFileSystemGiveTheirMessages) {
  struct Case {
    const char* label;
    std::function<void(const std::filesystem::path&)> arrange;
    std::string expected;
  } cases[] = {
      {"read-only log",
       [](const std::filesystem::path& game) {
         std::ofstream(game / "torvelin.txt") << "old\r\n";
         std::filesystem::permissions(game / "torvelin.txt", std::filesystem::perms::owner_read);
       },
       std::string(message::pathFileAccessError)},
      {"directory without write permission, no log yet",
       [](const std::filesystem::path& game) {
         std::filesystem::permissions(game, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       },
       std::string(message::pathFileAccessError)},
      {"writable log", [](const std::filesystem::path&) {}, "written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDirectory game;
    testing::handToUnprivilegedUser(game.path());
    const std::string outcome = testing::runInChild(testing::ChildUser::unprivileged, [&] {
      c.arrange(game.path());
      if (::chdir(game.path().c_str()) != 0) return std::string("cannot enter the game directory");
      const std::unique_ptr<platform::Platform> system = platform::makePlatform();
      platform::FileSystem& files = system->files();
      ReportLog log(files);
      const std::string failure = failureOf([&] { writeBlock(log, {"new"}); });
      return failure == "no failure" ? std::string("written") : failure;
    });
    EXPECT_EQ(c.expected, outcome);
  }
}

}  // namespace
}  // namespace torvelin
