// What only the Windows file system does: other programs' share modes, and
// names that are UTF-8 to the program and UTF-16 to the system. (The lock is
// the report log's Windows test.)

#include "windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "support/system_calls.h"
#include "support/temp_directory.h"

namespace torvelin::platform {
namespace {

using testing::bytesOf;
using testing::errorOf;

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
  EXPECT_EQ(ErrorKind::sharingViolation, errorOf([&] { files.openReadWrite("records.txt"); }));
  ::CloseHandle(other);
  files.close(files.openReadWrite("records.txt"));
}

// Files are opened with every share mode: another program may read, write
// and delete while the program holds one, as it could with no restriction.
TEST_F(WindowsFiles, OpensShareEverything) {
  scratch.writeFile("torvelin.txt", "x");
  const FileHandle held = files.openReadWrite("torvelin.txt");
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

TEST_F(WindowsFiles, ADeviceNameIsNoRecordFile) {
  std::filesystem::create_directory(scratch.path() / "tracks");
  EXPECT_EQ(ErrorKind::notRegularFile, errorOf([&] { files.openReadOnly("tracks/NUL"); }));
}

}  // namespace
}  // namespace torvelin::platform
