#pragma once
// The game folder the player picked, held in memory for the run: the page
// fills it before the run starts and takes the log back out once it is over.
// Names are kept as the picked folder spells them; the program matches them
// ignoring case as on every system. A picked file's own bytes may stay with
// the page (a log kept for years can be larger than the page's memory): the
// folder then holds its length, reads what the run asks for, and keeps in
// memory only what the run writes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace torvelin::platform {

// The bytes of a picked file that stay with the page.
class PickedBytes {
 public:
  virtual ~PickedBytes() = default;
  virtual std::uint64_t length() const = 0;
  // Reads from `offset` (below the length) into `buffer`; returns how many
  // bytes came, at least one, or throws SystemError.
  virtual std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) = 0;
};

// A file the run created or wrote: where it was picked, the first
// `pickedKept` bytes are the picked file's own and `bytes` follow them.
struct ChangedFile {
  std::string path;
  std::optional<std::uint64_t> pickedKept;
  std::string bytes;
  bool operator==(const ChangedFile&) const = default;
};

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  // A file of the picked folder, '/'-separated and relative to its top; the
  // directories on the way are made. Replaces a file of the same name.
  void addFile(std::string_view path, std::string_view bytes);
  // The same for a file whose bytes stay with the page.
  void addPickedFile(std::string_view path, std::shared_ptr<PickedBytes> bytes);
  // A directory of the picked folder, for one that holds none of the files
  // brought in; the directories on the way are made.
  void addDirectory(std::string_view path);
  // The bytes held in memory of the file at `path`, relative to the top, or
  // none where there is no file.
  std::optional<std::string> fileBytes(std::string_view path) const;
  // The files the run has created or changed, with their paths relative to
  // the top, in the order of their paths: what the run wrote since the last
  // handOverWritten.
  std::vector<ChangedFile> changedFiles() const;

  // As the watch goes on, the picked folder is kept in step with this one,
  // between the run's reads, when no file is open. A file the page found
  // gone from the picked folder goes; a directory stays.
  void removeFile(std::string_view path);
  // What the run wrote since the last call, file by file, for the page to
  // write into the picked folder; each byte is handed over once.
  std::vector<ChangedFile> handOverWritten();
  // The page wrote the first `count` bytes handed over of the file at
  // `path` into the picked folder, whose file is `now` since: the file reads
  // its first bytes from there, and memory keeps only those that followed.
  void settle(std::string_view path, std::shared_ptr<PickedBytes> now, std::uint64_t count);
  // The current directory from the top, '/'-separated; empty at the top.
  std::string currentPath() const;
  // Makes the top the current directory.
  void returnToTop() { current_ = top_.get(); }

  void changeDirectory(const std::string& path) override;
  FileHandle openCurrentDirectory() override;
  void returnToDirectory(FileHandle directory) override;
  // From the picked folder's top, which is "/".
  std::string currentDirectoryName() override;
  std::vector<std::string> listDirectory(const std::string& path) override;
  FileHandle openReadOnly(const std::string& path) override;
  // Nothing else can hold the file: the lock is had at once.
  LockedFile openReadWriteLocked(const std::string& path, const StopCheck& stopCheck) override;
  void createFile(const std::string& path) override;
  std::size_t read(FileHandle file, std::span<std::byte> buffer) override;
  std::size_t readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) override;
  void truncate(FileHandle file, std::uint64_t length) override;
  std::size_t writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) override;
  void close(FileHandle file) override;

  // A file holds no more than this in memory, besides a picked file's own
  // bytes: memory stays bounded whatever a run writes. A write beyond it
  // stores what fits, as a full disk does.
  static constexpr std::uint64_t largestFile = std::uint64_t{256} << 20;

 private:
  struct Node {
    Node* parent = nullptr;  // the top's parent is itself
    bool directory = false;
    // The picked file's bytes that stay with the page, and how many of them
    // begin the file; `bytes` follow.
    std::shared_ptr<PickedBytes> picked;
    std::uint64_t pickedKept = 0;
    std::string bytes;
    // How many of `bytes`, from the first, have been handed over.
    std::size_t handed = 0;
    bool changed = false;  // created or written by the run
    std::uint64_t number = 0;  // its identity in the folder
    std::map<std::string, std::unique_ptr<Node>> entries;
  };
  struct OpenFile {
    Node* node;
    std::uint64_t position = 0;
    bool writable = false;
  };

  // The node `path` names from the current directory; throws SystemError
  // (missingPath for a directory on the way, missingFile for the last name).
  Node& find(const std::string& path, const char* operation) const;
  // The directory that holds the last name of `path`, and that name.
  std::pair<Node*, std::string> parentAndName(const std::string& path, const char* operation) const;
  // The directory `names` lead to from the top, made where missing; none
  // where a file stands in the way.
  Node* madeDirectory(std::span<const std::string> names);
  // A new empty file at `path`, in place of one of the same name; none
  // where the path cannot name one.
  Node* madeFile(std::string_view path);
  FileHandle open(const std::string& path, bool writable, const char* operation);
  std::unique_ptr<Node> madeNode(Node* parent, bool directory);
  OpenFile& opened(FileHandle file, const char* operation);
  Node& openedFile(FileHandle file, const char* operation);
  // Brings the picked bytes from `offset` on into memory, so that a write
  // there changes them.
  static void holdFrom(Node& node, std::uint64_t offset, const char* operation);
  // The file at `path` from the top; none where there is no file.
  Node* fileAt(std::string_view path) const;

  std::unique_ptr<Node> top_;
  Node* current_;
  std::map<FileHandle, OpenFile> open_;
  std::uintptr_t nextHandle_ = 1;
  std::uint64_t nextNumber_ = 1;
};

}  // namespace torvelin::platform
