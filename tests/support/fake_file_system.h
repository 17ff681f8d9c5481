#pragma once
// An in-memory file system for tests: a tree of directories and files with a
// current directory. Any single operation can be made to fail with any kind
// of refusal,
// a write can store fewer bytes than asked, and every operation performed is
// recorded in order.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_kind.h"
#include "platform/file_system.h"

namespace torvelin::testing {

using platform::ErrorKind;
using platform::FileHandle;

enum class FileOperation {
  changeDirectory,
  openCurrentDirectory,
  returnToDirectory,
  listDirectory,
  openReadOnly,
  openReadWriteLocked,
  createFile,
  read,
  readAt,
  truncate,
  writeAt,
  close,
};
inline constexpr std::size_t fileOperationCount = 12;

std::string_view operationName(FileOperation operation);

// One operation as performed: its absolute path (for the operations on an
// open file, that file's path) and the kind of refusal it failed with, if any.
struct FakeFileCall {
  FileOperation operation;
  std::string path;
  std::optional<ErrorKind> error;
  bool operator==(const FakeFileCall&) const = default;
};

class FakeFileSystem final : public platform::FileSystem {
 public:
  FakeFileSystem();

  // Paths given to the loading and inspecting calls are resolved like the
  // operations' paths; missing parent directories are made.
  void addDirectory(const std::string& path);
  void addFile(const std::string& path, std::string_view bytes);
  // The bytes of a file; throws std::out_of_range when there is none.
  std::string fileBytes(const std::string& path) const;
  bool exists(const std::string& path) const;
  // Absolute: "/" or, say, "/tracks/atlanta".
  const std::string& currentDirectory() const { return current_; }
  // Files only: a held directory is not counted.
  std::size_t openFileCount() const;

  // The `callNumber`-th call (counted from 1) of `operation` fails with `error`.
  void failCall(FileOperation operation, int callNumber, ErrorKind error);
  // Every call of `operation` on `path` fails with `error`.
  void failPath(FileOperation operation, const std::string& path, ErrorKind error);
  // Every fault set so far is lifted.
  void clearFaults() { faults_.clear(); }
  // The `callNumber`-th write stores no more than `bytesStored` bytes.
  void shortenWrite(int callNumber, std::size_t bytesStored);

  const std::vector<FakeFileCall>& calls() const { return calls_; }

  void changeDirectory(const std::string& path) override;
  FileHandle openCurrentDirectory() override;
  void returnToDirectory(FileHandle directory) override;
  std::string currentDirectoryName() override { return current_; }
  // The directory a ".." out of `path` leads to, as a linked directory would
  // lead elsewhere: "/elsewhere" for "/tracks".
  void leadUpFrom(const std::string& path, const std::string& parent);
  std::vector<std::string> listDirectory(const std::string& path) override;
  FileHandle openReadOnly(const std::string& path) override;
  // No other program holds a lock here: `stopCheck` never runs.
  platform::LockedFile openReadWriteLocked(const std::string& path, const platform::StopCheck& stopCheck) override;
  void createFile(const std::string& path) override;
  std::size_t read(FileHandle file, std::span<std::byte> buffer) override;
  std::size_t readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) override;
  void truncate(FileHandle file, std::uint64_t length) override;
  std::size_t writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) override;
  void close(FileHandle file) override;

 private:
  struct Node {
    bool directory = false;
    std::string bytes;
    std::uint64_t identity = 0;  // a file's own number, new for each file made
  };
  struct OpenFile {
    std::string path;
    std::uint64_t offset = 0;
    bool writable = false;
    bool directory = false;
  };
  struct Fault {
    FileOperation operation;
    int callNumber = 0;               // 0: any call
    std::optional<std::string> path;  // none: any path
    ErrorKind error;
  };

  std::string absolute(const std::string& path) const;
  // Records the call and throws when a fault is set for it.
  void begin(FileOperation operation, const std::string& path);
  [[noreturn]] void fail(ErrorKind error);
  // The node at `path`, or the failure a lookup of it gives.
  Node& existing(const std::string& path);
  OpenFile& openFile(FileOperation operation, FileHandle file);
  FileHandle open(FileOperation operation, const std::string& path, bool writable);
  std::size_t copyOut(const std::string& path, std::uint64_t offset, std::span<std::byte> buffer);

  std::map<std::string, Node> nodes_;
  std::string current_ = "/";
  std::map<FileHandle, OpenFile> open_;
  std::map<std::string, std::string> parents_;  // ".." that leads elsewhere
  std::uintptr_t nextHandle_ = 3;
  std::uint64_t nextIdentity_ = 1;
  std::vector<Fault> faults_;
  std::map<int, std::size_t> shortWrites_;  // write call number -> bytes stored
  std::array<int, fileOperationCount> callCounts_{};
  std::vector<FakeFileCall> calls_;
};

}  // namespace torvelin::testing
