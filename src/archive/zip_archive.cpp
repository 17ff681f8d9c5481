#include "archive/zip_archive.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <unzip.h>

#include "league/printable_name.h"
#include "platform/system_error.h"

namespace torvelin {

// minizip reads a zip's headers a few bytes at a time: they come from a
// window of the file read in one piece.
struct ZipArchive::Source {
  platform::FileSystem& files;
  platform::FileHandle handle;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  bool failed = false;
  std::array<std::byte, 16 * 1024> window{};
  std::uint64_t windowStart = 0;
  std::size_t windowBytes = 0;
};

namespace {

using Source = ZipArchive::Source;

// The file system tells no sizes: the size is where reading first finds
// nothing, found by doubling and then halving, a few dozen reads of a byte.
std::uint64_t sizeOf(platform::FileSystem& files, platform::FileHandle handle) {
  std::array<std::byte, 1> probe{};
  const auto holds = [&](std::uint64_t offset) { return files.readAt(handle, offset, probe) > 0; };
  if (!holds(0)) return 0;
  // The size lies in [atLeast, below).
  std::uint64_t atLeast = 1, below = 2;
  while (holds(below - 1)) {
    atLeast = below;
    below *= 2;
  }
  while (below - atLeast > 1) {
    const std::uint64_t middle = atLeast + (below - atLeast) / 2;
    if (holds(middle - 1)) {
      atLeast = middle;
    } else {
      below = middle;
    }
  }
  return atLeast;
}

voidpf ZCALLBACK openSource(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK readSource(voidpf, voidpf stream, void* buffer, uLong size) {
  auto& source = *static_cast<Source*>(stream);
  auto* const to = static_cast<std::byte*>(buffer);
  std::size_t total = 0;
  try {
    while (total < size) {
      const bool inWindow =
          source.position >= source.windowStart && source.position < source.windowStart + source.windowBytes;
      if (!inWindow) {
        source.windowStart = source.position;
        source.windowBytes = source.files.readAt(source.handle, source.position, source.window);
        if (source.windowBytes == 0) break;
      }
      const auto from = static_cast<std::size_t>(source.position - source.windowStart);
      const std::size_t count = std::min<std::size_t>(source.windowBytes - from, static_cast<std::size_t>(size) - total);
      std::memcpy(to + total, source.window.data() + from, count);
      total += count;
      source.position += count;
    }
  } catch (const platform::SystemError&) {
    source.failed = true;
  }
  return static_cast<uLong>(total);
}

uLong ZCALLBACK writeSource(voidpf, voidpf stream, const void*, uLong) {
  static_cast<Source*>(stream)->failed = true;
  return 0;
}

ZPOS64_T ZCALLBACK tellSource(voidpf, voidpf stream) { return static_cast<Source*>(stream)->position; }

long ZCALLBACK seekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto& source = *static_cast<Source*>(stream);
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = source.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = source.size;
  if (offset > source.size || base > source.size - offset) return -1;
  source.position = base + offset;
  return 0;
}

int ZCALLBACK closeSource(voidpf, voidpf) { return 0; }

int ZCALLBACK sourceError(voidpf, voidpf stream) { return static_cast<Source*>(stream)->failed ? 1 : 0; }

constexpr std::string_view damaged = "it is no zip, or a damaged one: refused";

// The Unix file type in an entry's attributes, where a Unix zip wrote them.
constexpr uLong madeOnUnix = 3;
constexpr uLong fileTypeMask = 0170000;
constexpr uLong symbolicLink = 0120000;
constexpr uLong encryptedFlag = 1;

}  // namespace

ZipArchive::ZipArchive(platform::FileSystem& files, const std::string& path)
    : source_(new Source{files, files.openReadOnly(path)}) {
  try {
    source_->size = sizeOf(files, source_->handle);
  } catch (const platform::SystemError&) {
    files.close(source_->handle);
    throw;
  }
  zlib_filefunc64_def functions{openSource, readSource, writeSource, tellSource,
                                seekSource, closeSource, sourceError, source_.get()};
  zip_ = unzOpen2_64(path.c_str(), &functions);
  if (zip_ == nullptr) {
    files.close(source_->handle);
    throw ArchiveRefusal(std::string(damaged));
  }
  try {
    for (int status = unzGoToFirstFile(zip_); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(zip_)) {
      if (status != UNZ_OK) throw ArchiveRefusal(std::string(damaged));
      // One more than the limit is enough for the refusal to count them.
      if (entries_.size() > archiveEntryLimit) break;
      unz_file_info64 info{};
      if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        throw ArchiveRefusal(std::string(damaged));
      }
      std::string name(info.size_filename + 1, '\0');
      if (unzGetCurrentFileInfo64(zip_, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
          UNZ_OK) {
        throw ArchiveRefusal(std::string(damaged));
      }
      name.resize(std::strlen(name.c_str()));
      const bool link = (info.version >> 8) == madeOnUnix && ((info.external_fa >> 16) & fileTypeMask) == symbolicLink;
      entries_.push_back({name, info.uncompressed_size, link, (info.flag & encryptedFlag) != 0});
      unz64_file_pos place{};
      if (unzGetFilePos64(zip_, &place) != UNZ_OK) throw ArchiveRefusal(std::string(damaged));
      places_.push_back(place.pos_in_zip_directory);
      numbers_.push_back(place.num_of_file);
    }
  } catch (...) {
    unzClose(zip_);
    files.close(source_->handle);
    throw;
  }
}

ZipArchive::~ZipArchive() {
  unzClose(zip_);
  try {
    source_->files.close(source_->handle);
  } catch (const platform::SystemError&) {
    // Only read from: nothing is lost.
  }
}

std::string ZipArchive::read(std::size_t index, std::size_t limit) {
  const std::string& name = entries_.at(index).name;
  const auto refused = [&](std::string_view why) { return ArchiveRefusal("its entry '" + printableName(name) + "' " + std::string(why)); };
  unz64_file_pos place{places_[index], numbers_[index]};
  if (unzGoToFilePos64(zip_, &place) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK) {
    throw refused(
        "cannot be unpacked (the zip is damaged, or packs it another way than stored or deflated): refused");
  }
  std::string bytes;
  std::array<char, 4096> buffer{};
  for (;;) {
    const int count = unzReadCurrentFile(zip_, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (count < 0) {
      unzCloseCurrentFile(zip_);
      throw refused("is damaged: refused");
    }
    if (count == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
    if (bytes.size() > limit || bytes.size() > entries_[index].size) {
      unzCloseCurrentFile(zip_);
      throw refused("unpacks to more than the zip says it holds, as a zip bomb does: refused");
    }
  }
  if (unzCloseCurrentFile(zip_) != UNZ_OK || bytes.size() != entries_[index].size) throw refused("is damaged: refused");
  return bytes;
}

}  // namespace torvelin
