// SPDX-License-Identifier: GPL-2.0-or-later
#include "scratch_file_web.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

// The file's number, 0 where the browser has no private file system.
EM_ASYNC_JS(int, openPrivateScratch, (), { return Module.madeFiles.openScratch(); });

// 0 once written, -1 where the browser refused.
EM_ASYNC_JS(int, appendPrivateScratch, (int file, const std::byte* bytes, int length), {
  return Module.madeFiles.appendScratch(file, HEAPU8.subarray(bytes, bytes + length));
});

// The bytes read into `buffer`, or -1 where the browser refused.
EM_ASYNC_JS(int, readPrivateScratch, (int file, double offset, std::byte* buffer, int count), {
  return Module.madeFiles.readScratch(file, offset, count, (bytes, at) => HEAPU8.set(bytes, buffer + at));
});

EM_JS(void, closePrivateScratch, (int file), { Module.madeFiles.closeScratch(file); });

// The most read or written in one call: the program's buffers are far
// smaller, but a count must fit an int.
constexpr std::size_t mostInOneCall = std::size_t{1} << 30;

class PrivateScratchFile final : public ScratchFile {
 public:
  explicit PrivateScratchFile(int file) : file_(file) {}
  ~PrivateScratchFile() override { closePrivateScratch(file_); }
  PrivateScratchFile(const PrivateScratchFile&) = delete;
  PrivateScratchFile& operator=(const PrivateScratchFile&) = delete;

  void append(std::span<const std::byte> data) override {
    for (std::size_t at = 0; at < data.size(); at += mostInOneCall) {
      const std::size_t count = std::min(mostInOneCall, data.size() - at);
      if (appendPrivateScratch(file_, data.data() + at, static_cast<int>(count)) < 0) {
        throw SystemError("write", ErrorKind::full);
      }
    }
  }
  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    const int read = readPrivateScratch(file_, static_cast<double>(offset), buffer.data(),
                                        static_cast<int>(std::min(mostInOneCall, buffer.size())));
    if (read < 0) throw SystemError("read", ErrorKind::refused);
    return static_cast<std::size_t>(read);
  }

 private:
  int file_;
};

class MemoryScratchFile final : public ScratchFile {
 public:
  void append(std::span<const std::byte> data) override { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
    return count;
  }

 private:
  std::vector<std::byte> bytes_;
};

}  // namespace

std::unique_ptr<ScratchFile> openPageScratchFile() {
  const int file = openPrivateScratch();
  if (file > 0) return std::make_unique<PrivateScratchFile>(file);
  return std::make_unique<MemoryScratchFile>();
}

}  // namespace torvelin::platform
