// The report log on the real Windows file system: its lock, and the
// refusals of a read-only log and of a log another program holds.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "log/report_log.h"
#include "log/report_log_test_support.h"
#include "platform/platform.h"
#include "support/temp_directory.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

class ReportLogOnWindows : public ::testing::Test {
 protected:
  testing::TempDirectory directory;
  testing::CurrentDirectoryGuard inside{directory.path()};
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  ReportLog log{system->files()};
};

// Another program's handle, opened the way `share` allows others in.
HANDLE openElsewhere(DWORD share) {
  return ::CreateFileW(L"torvelin.txt", GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool lockFromElsewhere(HANDLE other) {
  OVERLAPPED from{};
  const bool locked = ::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                                   MAXDWORD, &from);
  if (locked) ::UnlockFileEx(other, 0, MAXDWORD, MAXDWORD, &from);
  return locked;
}

// The lock is held for exactly the block, so a second run waits instead of
// writing over it.
TEST_F(ReportLogOnWindows, HoldsAnExclusiveLockFromOpenToClose) {
  log.openLogBlock();
  const HANDLE other = openElsewhere(FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  EXPECT_FALSE(lockFromElsewhere(other));
  log.writeLogLine("row");
  log.closeLogBlock();
  EXPECT_TRUE(lockFromElsewhere(other));
  ::CloseHandle(other);
}

TEST_F(ReportLogOnWindows, AReadOnlyLogIsAnAccessError) {
  std::ofstream("torvelin.txt") << "old\r\n";
  ASSERT_TRUE(::SetFileAttributesW(L"torvelin.txt", FILE_ATTRIBUTE_READONLY));
  const HANDLE probe = openElsewhere(FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    ::SetFileAttributesW(L"torvelin.txt", FILE_ATTRIBUTE_NORMAL);
    // Wine keeps the attribute as the file's permissions, which bind no
    // root user.
    GTEST_SKIP() << "the read-only attribute does not bind here (Wine run by root)";
  }
  EXPECT_EQ(message::pathFileAccessError, failureOf([&] { log.openLogBlock(); }));
  ::SetFileAttributesW(L"torvelin.txt", FILE_ATTRIBUTE_NORMAL);
}

// An editor that opened the log without sharing it: a sharing violation.
TEST_F(ReportLogOnWindows, ALogAnotherProgramHoldsIsPermissionDenied) {
  std::ofstream("torvelin.txt") << "old\r\n";
  const HANDLE other = openElsewhere(0);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  EXPECT_EQ(message::permissionDenied, failureOf([&] { log.openLogBlock(); }));
  ::CloseHandle(other);
  EXPECT_EQ("no failure", failureOf([&] { writeBlock(log, {"new"}); }));
}

}  // namespace
}  // namespace torvelin
