// One contract for every file system the program can run on: the in-memory
// fake the other tests use, and the real one of the system built for. The
// same situation must give the same result and the same kind of refusal on
// each, or the fake's tests prove nothing about the real program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/platform.h"
#include "platform/system_error.h"
#include "support/fake_file_system.h"
#include "support/system_calls.h"
#include "support/temp_directory.h"
#if defined(__EMSCRIPTEN__)
#include "file_system_web.h"
#endif

namespace torvelin::platform {
namespace {

using testing::bytesOf;
using testing::errorOf;

// Each file system under the contract, set up with files of its own.
class FakeFiles {
 public:
  FileSystem& files() { return files_; }
  void addFile(const std::string& path, std::string_view bytes) { files_.addFile(path, bytes); }
  void addDirectory(const std::string& path) { files_.addDirectory(path); }

 private:
  testing::FakeFileSystem files_;
};

#if defined(__EMSCRIPTEN__)
// In the browser the system's file system is the picked folder, in memory.
class SystemFiles {
 public:
  FileSystem& files() { return files_; }
  void addFile(const std::string& path, std::string_view bytes) { files_.addFile(path, bytes); }
  void addDirectory(const std::string& path) { files_.addDirectory(path); }

 private:
  MemoryFileSystem files_;
};

// The same folder with every file's bytes left with the page, read a few
// bytes at a time.
class PickedFiles {
 public:
  FileSystem& files() { return files_; }
  void addFile(const std::string& path, std::string_view bytes) {
    class BytesOnPage final : public PickedBytes {
     public:
      explicit BytesOnPage(std::string bytes) : bytes_(std::move(bytes)) {}
      std::uint64_t length() const override { return bytes_.size(); }
      std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
        const std::size_t count = std::min<std::size_t>({buffer.size(), 2, bytes_.size() - static_cast<std::size_t>(offset)});
        std::copy_n(reinterpret_cast<const std::byte*>(bytes_.data()) + offset, count, buffer.begin());
        return count;
      }

     private:
      std::string bytes_;
    };
    files_.addPickedFile(path, std::make_shared<BytesOnPage>(std::string(bytes)));
  }
  void addDirectory(const std::string& path) { files_.addDirectory(path); }

 private:
  MemoryFileSystem files_;
};
#else
class SystemFiles {
 public:
  FileSystem& files() { return system_->files(); }
  void addFile(const std::string& path, std::string_view bytes) {
    const std::filesystem::path where = scratch_.path() / path;
    std::filesystem::create_directories(where.parent_path());
    std::ofstream(where, std::ios::binary) << bytes;
  }
  void addDirectory(const std::string& path) { std::filesystem::create_directories(scratch_.path() / path); }

 private:
  testing::TempDirectory scratch_;
  testing::CurrentDirectoryGuard inScratch_{scratch_.path()};
  std::unique_ptr<Platform> system_ = makePlatform();
};
#endif

template <class FilesUnderTest>
class FileSystemContract : public ::testing::Test {
 protected:
  FilesUnderTest setup;

  std::string readAll(FileHandle file) {
    std::string text;
    std::array<std::byte, 7> chunk{};  // small, so that several reads are needed
    while (const std::size_t count = setup.files().read(file, chunk)) {
      text.append(reinterpret_cast<const char*>(chunk.data()), count);
    }
    return text;
  }
};

#if defined(__EMSCRIPTEN__)
using FileSystems = ::testing::Types<FakeFiles, SystemFiles, PickedFiles>;
#else
using FileSystems = ::testing::Types<FakeFiles, SystemFiles>;
#endif
class FileSystemNames {
 public:
  template <class FilesUnderTest>
  static std::string GetName(int) {
    if (std::is_same_v<FilesUnderTest, FakeFiles>) return "Fake";
    return std::is_same_v<FilesUnderTest, SystemFiles> ? "System" : "Picked";
  }
};
TYPED_TEST_SUITE(FileSystemContract, FileSystems, FileSystemNames);

TYPED_TEST(FileSystemContract, WritesWhereTheCallerSaysAndNeverAppends) {
  FileSystem& files = this->setup.files();
  files.createFile("log.txt");
  LockedFile opened = files.openReadWriteLocked("log.txt", [] {});
  EXPECT_EQ(0u, opened.length);
  EXPECT_EQ(11u, files.writeAt(opened.handle, 0, bytesOf("hello world")));
  files.close(opened.handle);

  opened = files.openReadWriteLocked("log.txt", [] {});
  EXPECT_EQ(11u, opened.length);
  const FileHandle file = opened.handle;
  EXPECT_EQ(1u, files.writeAt(file, 0, bytesOf("J")));
  EXPECT_EQ(5u, files.writeAt(file, 6, bytesOf("World")));
  std::array<std::byte, 5> word{};
  EXPECT_EQ(5u, files.readAt(file, 6, word));
  EXPECT_EQ(std::byte{'W'}, word[0]);
  EXPECT_EQ(1u, files.writeAt(file, 11, bytesOf("!")));
  // Neither the positioned reads nor the writes moved the position.
  EXPECT_EQ("Jello World!", this->readAll(file));
  files.close(file);
}

// The same file has the same identity at every open, another file another.
TYPED_TEST(FileSystemContract, TellsOneFileFromAnother) {
  this->setup.addFile("torvelin.txt", "log");
  this->setup.addFile("other.txt", "log");
  FileSystem& files = this->setup.files();
  const LockedFile first = files.openReadWriteLocked("torvelin.txt", [] {});
  files.close(first.handle);
  const LockedFile again = files.openReadWriteLocked("torvelin.txt", [] {});
  const LockedFile other = files.openReadWriteLocked("other.txt", [] {});
  EXPECT_EQ(first.identity, again.identity);
  EXPECT_NE(first.identity, other.identity);
  EXPECT_EQ(3u, other.length);
  files.close(again.handle);
  files.close(other.handle);
}

TYPED_TEST(FileSystemContract, WalksIntoDirectoriesAndBack) {
  this->setup.addFile("tracks/atlanta/records.txt", "abc");
  FileSystem& files = this->setup.files();
  files.changeDirectory("tracks/atlanta");
  const FileHandle file = files.openReadOnly("records.txt");
  EXPECT_EQ("abc", this->readAll(file));
  files.close(file);
  files.changeDirectory("..");
  files.changeDirectory("..");
  EXPECT_EQ(std::vector<std::string>{"tracks"}, files.listDirectory("."));
}

// The starting directory is held, and the program comes back to it through
// the handle, not by name.
TYPED_TEST(FileSystemContract, ComesBackToAHeldDirectory) {
  this->setup.addDirectory("tracks/atlanta");
  FileSystem& files = this->setup.files();
  const FileHandle start = files.openCurrentDirectory();
  files.returnToDirectory(start);  // there already: nothing changes
  EXPECT_EQ(std::vector<std::string>{"tracks"}, files.listDirectory("."));
  files.changeDirectory("tracks/atlanta");
  files.changeDirectory("..");
  EXPECT_EQ(std::vector<std::string>{"atlanta"}, files.listDirectory("."));  // one step up: not the start
  files.returnToDirectory(start);
  EXPECT_EQ(std::vector<std::string>{"tracks"}, files.listDirectory("."));
  files.close(start);
}

TYPED_TEST(FileSystemContract, TruncatesWithoutMovingThePosition) {
  this->setup.addFile("torvelin.txt", "hello world");
  FileSystem& files = this->setup.files();
  const FileHandle file = files.openReadWriteLocked("torvelin.txt", [] {}).handle;
  std::array<std::byte, 2> start{};
  EXPECT_EQ(2u, files.read(file, start));
  files.truncate(file, 5);
  EXPECT_EQ("llo", this->readAll(file));  // still at 2
  files.close(file);
  const LockedFile cut = files.openReadWriteLocked("torvelin.txt", [] {});
  EXPECT_EQ(5u, cut.length);
  files.close(cut.handle);
}

TYPED_TEST(FileSystemContract, ListsTheEntriesWithoutDotAndDotDot) {
  this->setup.addFile("tracks/a/records.txt", "");
  this->setup.addFile("tracks/B", "");
  std::vector<std::string> names = this->setup.files().listDirectory("tracks");
  std::ranges::sort(names);
  EXPECT_EQ((std::vector<std::string>{"B", "a"}), names);
}

TYPED_TEST(FileSystemContract, EachRefusalHasTheSameKindEverywhere) {
  this->setup.addFile("file", "x");
  this->setup.addDirectory("directory");
  FileSystem& files = this->setup.files();
  struct Case {
    const char* situation;
    std::function<void()> action;
    ErrorKind expected;
  };
  const std::vector<Case> cases = {
      {"create over a file", [&] { files.createFile("file"); }, ErrorKind::alreadyExists},
      {"create in a missing directory", [&] { files.createFile("missing/new"); }, ErrorKind::missingPath},
      {"open a missing file", [&] { files.openReadOnly("missing"); }, ErrorKind::missingFile},
      {"open for writing a missing file", [&] { files.openReadWriteLocked("missing", [] {}); }, ErrorKind::missingFile},
      {"open in a missing directory", [&] { files.openReadWriteLocked("missing/file", [] {}); }, ErrorKind::missingPath},
      {"open through a file", [&] { files.openReadOnly("file/records.txt"); }, ErrorKind::missingPath},
      {"enter a missing directory", [&] { files.changeDirectory("missing"); }, ErrorKind::missingFile},
      {"enter below a missing directory", [&] { files.changeDirectory("missing/deeper"); }, ErrorKind::missingPath},
      {"enter a file", [&] { files.changeDirectory("file"); }, ErrorKind::missingPath},
      {"list a file", [&] { files.listDirectory("file"); }, ErrorKind::missingPath},
      {"open a directory for writing", [&] { files.openReadWriteLocked("directory", [] {}); }, ErrorKind::isDirectory},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, errorOf(c.action)) << c.situation;
  }
}

TYPED_TEST(FileSystemContract, AFileOpenForReadingRefusesWrites) {
  this->setup.addFile("a.txt", "a");
  const FileHandle file = this->setup.files().openReadOnly("a.txt");
  EXPECT_EQ(ErrorKind::badHandle, errorOf([&] { this->setup.files().writeAt(file, 0, bytesOf("b")); }));
  this->setup.files().close(file);
}

// A directory may open for reading where the system allows it; the file's
// use then fails, with the same kind.
TYPED_TEST(FileSystemContract, ADirectoryCannotBeReadAsAFile) {
  this->setup.addDirectory("records.txt");
  const std::optional<ErrorKind> error = errorOf([&] {
    const FileHandle file = this->setup.files().openReadOnly("records.txt");
    std::array<std::byte, 4> buffer{};
    try {
      this->setup.files().read(file, buffer);
    } catch (...) {
      this->setup.files().close(file);
      throw;
    }
    this->setup.files().close(file);
  });
  EXPECT_EQ(ErrorKind::isDirectory, error);
}

}  // namespace
}  // namespace torvelin::platform
