// SPDX-License-Identifier: GPL-2.0-or-later
#include "scratch_file_web.h"

#include <algorithm>
#include <vector>

namespace torvelin::platform {
namespace {

class PageScratchFile final : public ScratchFile {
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

std::unique_ptr<ScratchFile> openPageScratchFile() { return std::make_unique<PageScratchFile>(); }

}  // namespace torvelin::platform
