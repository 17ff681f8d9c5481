#pragma once
// A game folder as a friend sends it, zipped: its entries checked before
// anything is read, and its record files read into memory, never unpacked
// to disk. The zip itself is read by an edge of the program (the archive
// room); here is what is refused, and the game as a file system of its own
// that the record-file reader reads like any folder.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace torvelin {

// More entries than any game folder holds: a zip with more is refused
// before its entries are looked at.
inline constexpr std::size_t archiveEntryLimit = 4096;
// Far more than any record file (about 150 bytes): a larger one is refused,
// and no record file is unpacked beyond it, whatever the zip says of its size.
inline constexpr std::size_t archivedRecordFileLimit = 64 * 1024;

struct ArchiveEntry {
  std::string name;       // as the zip holds it, '/' or '\' between folders
  std::uint64_t size;     // unpacked, as the zip says
  bool link = false;      // a symbolic link
  bool encrypted = false;
};

// A zip, or why it cannot be read.
class ArchiveRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Archive {
 public:
  virtual ~Archive() = default;
  virtual const std::vector<ArchiveEntry>& entries() const = 0;
  // The entry's bytes, unpacked in memory; at most `limit` of them are
  // unpacked: one more is refused as larger than it says. Throws
  // ArchiveRefusal for a damaged entry.
  virtual std::string read(std::size_t index, std::size_t limit) = 0;
};

// The game in a zip, its folder the one that holds TRACKS: the zip's top, or
// one folder inside it. Throws ArchiveRefusal, with the words to show, for
// a zip with too many entries, an entry that climbs out of it, an absolute
// path or a link, a zip that holds no game or two, and a record file too
// large or encrypted.
std::unique_ptr<platform::FileSystem> gameInArchive(Archive& archive);

// The game's files in memory: record files held whole, every other entry by
// its name alone. Read only.
class ArchivedGame final : public platform::FileSystem {
 public:
  // `files` and `folders` are paths relative to the game's folder, '/'
  // between names.
  ArchivedGame(std::map<std::string, std::string> files, std::set<std::string> folders);

  void changeDirectory(const std::string& path) override;
  platform::FileHandle openCurrentDirectory() override;
  void returnToDirectory(platform::FileHandle directory) override;
  std::string currentDirectoryName() override;
  std::vector<std::string> listDirectory(const std::string& path) override;
  platform::FileHandle openReadOnly(const std::string& path) override;
  platform::LockedFile openReadWriteLocked(const std::string& path, const platform::StopCheck& stopCheck) override;
  void createFile(const std::string& path) override;
  std::size_t read(platform::FileHandle file, std::span<std::byte> buffer) override;
  std::size_t readAt(platform::FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) override;
  void truncate(platform::FileHandle file, std::uint64_t length) override;
  std::size_t writeAt(platform::FileHandle file, std::uint64_t offset, std::span<const std::byte> data) override;
  void close(platform::FileHandle file) override;

 private:
  // `path` from the current folder, as a path from the game's folder; none
  // where it climbs above it.
  std::optional<std::string> resolved(const std::string& path) const;
  bool isFolder(const std::string& path) const;

  struct Open {
    std::string path;  // of a file, or of a folder held
    std::uint64_t position = 0;
  };
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;  // "" is the game's folder
  std::string current_;
  std::map<std::uintptr_t, Open> open_;
  std::uintptr_t nextHandle_ = 1;
};

}  // namespace torvelin
