#pragma once
// A zip read with minizip, in memory and in place: the zip's file is read
// where minizip asks, through the program's file system, and only the
// entries asked for are unpacked, into memory, never onto the disk.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "league/archived_game.h"
#include "platform/file_system.h"

namespace torvelin {

class ZipArchive final : public Archive {
 public:
  // Opens the zip at `path` and reads its list of entries, archiveEntryLimit
  // and one at most. Throws platform::SystemError where the file cannot be
  // opened, and ArchiveRefusal for a file that is no zip or a damaged one.
  ZipArchive(platform::FileSystem& files, const std::string& path);
  ~ZipArchive() override;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const std::vector<ArchiveEntry>& entries() const override { return entries_; }
  std::string read(std::size_t index, std::size_t limit) override;

  struct Source;  // the zip's file as minizip reads it

 private:
  std::unique_ptr<Source> source_;
  void* zip_ = nullptr;
  std::vector<ArchiveEntry> entries_;
  std::vector<std::uint64_t> places_;  // each entry's place in the central directory
  std::vector<std::uint64_t> numbers_;
};

}  // namespace torvelin
