// What only the Windows file system does: other programs' share modes and
// locks, links, and names that are UTF-8 to the program and UTF-16 to the
// system.

#include "file_system_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/system_calls.h"
#include "support/temp_directory.h"

namespace torvelin::platform {
namespace {

using testing::bytesOf;
using testing::errorOf;
using namespace std::chrono_literals;

class WindowsFiles : public ::testing::Test {
 protected:
  testing::TempDirectory scratch;
  testing::CurrentDirectoryGuard inScratch{scratch.path()};
  WindowsFileSystem files;
};

HANDLE openElsewhere(const wchar_t* name, DWORD share) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST_F(WindowsFiles, AFileAnotherProgramOpenedWithoutSharingIsASharingViolation) {
  scratch.writeFile("records.txt", "x");
  const HANDLE other = openElsewhere(L"records.txt", 0);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  EXPECT_EQ(ErrorKind::sharingViolation, errorOf([&] { files.openReadOnly("records.txt"); }));
  EXPECT_EQ(ErrorKind::sharingViolation, errorOf([&] { files.openReadWriteLocked("records.txt", [] {}); }));
  ::CloseHandle(other);
  files.close(files.openReadWriteLocked("records.txt", [] {}).handle);
}

// Files are opened with every share mode: another program may read, write
// and delete while the program holds one, as it could with no restriction.
TEST_F(WindowsFiles, OpensShareEverything) {
  scratch.writeFile("torvelin.txt", "x");
  const FileHandle held = files.openReadWriteLocked("torvelin.txt", [] {}).handle;
  const HANDLE other = openElsewhere(L"torvelin.txt", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  EXPECT_NE(INVALID_HANDLE_VALUE, other);
  ::CloseHandle(other);
  files.close(held);
}

TEST_F(WindowsFiles, NamesAreUtf8ToTheProgram) {
  const std::string name = "Fahrer_M\xc3\xbcller \xe2\x82\xac.txt";  // "Fahrer_Müller €.txt"
  files.createFile(name);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / L"Fahrer_M\u00fcller \u20ac.txt"));
  EXPECT_EQ(std::vector<std::string>{name}, files.listDirectory("."));
  files.close(files.openReadOnly(name));
  EXPECT_EQ(ErrorKind::missingFile, errorOf([&] { files.openReadOnly("\xff\xfe"); }));
}

// Another run holds the lock while it writes a block: the wait takes the
// lock once the holder lets go. One that never lets go (a run paused with
// the lock held) is given up after about 2 s as a sharing violation, and the
// keyboard is looked at meanwhile; a check that throws ends the wait.
TEST_F(WindowsFiles, TheLockWaitIsBoundedAndChecksMeanwhile) {
  scratch.writeFile("torvelin.txt", "");
  const HANDLE holder = openElsewhere(L"torvelin.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  OVERLAPPED whole{};
  ASSERT_TRUE(::LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));

  int checks = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorKind::sharingViolation,
            errorOf([&] { files.openReadWriteLocked("torvelin.txt", [&] { ++checks; }); }));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 1900ms);
  EXPECT_LT(waited, 3500ms);
  EXPECT_GE(checks, 20);

  checks = 0;
  EXPECT_THROW(files.openReadWriteLocked("torvelin.txt", [&] {
    if (++checks == 3) throw std::runtime_error("break");
  }),
               std::runtime_error);

  checks = 0;
  const FileHandle file = files.openReadWriteLocked("torvelin.txt", [&] {
    if (++checks == 5) ::UnlockFileEx(holder, 0, MAXDWORD, MAXDWORD, &whole);
  }).handle;
  EXPECT_GE(checks, 5);
  EXPECT_FALSE(::LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                            &whole));  // held now by the program
  files.close(file);
  ::CloseHandle(holder);
}

// A file written to is never reached through a symbolic link; one only read
// may be.
TEST_F(WindowsFiles, WritesThroughNoLink) {
  scratch.writeFile("target.txt", "kept");
  // Creating one takes a privilege or developer mode on Windows; Wine 8
  // reports success and creates nothing.
  const bool created = ::CreateSymbolicLinkW(L"file-link", L"target.txt", 0);
  const DWORD attributes = ::GetFileAttributesW(L"file-link");
  if (!created || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "no symbolic link could be made here";
  }
  EXPECT_EQ(ErrorKind::notRegularFile, errorOf([&] { files.openReadWriteLocked("file-link", [] {}); }));
  files.close(files.openReadOnly("file-link"));
  files.close(files.openReadWriteLocked("target.txt", [] {}).handle);
}

TEST_F(WindowsFiles, ADeviceNameIsNoRecordFile) {
  std::filesystem::create_directory(scratch.path() / "tracks");
  EXPECT_EQ(ErrorKind::notRegularFile, errorOf([&] { files.openReadOnly("tracks/NUL"); }));
}

}  // namespace
}  // namespace torvelin::platform
