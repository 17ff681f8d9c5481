// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A scratch file in memory, for the tests of what sets text aside.

#include <algorithm>
#include <vector>

#include "platform/scratch_file.h"
#include "platform/system_error.h"

namespace torvelin::testing {

class MemoryScratchFile final : public platform::ScratchFile {
 public:
  // `room`: the bytes it takes before it is full.
  explicit MemoryScratchFile(std::size_t room = ~std::size_t{0}) : room_(room) {}
  void append(std::span<const std::byte> data) override {
    if (bytes.size() + data.size() > room_) throw platform::SystemError("write", platform::ErrorKind::full);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    if (offset >= bytes.size()) return 0;
    const std::size_t count = std::min(buffer.size(), bytes.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
    return count;
  }
  std::vector<std::byte> bytes;

 private:
  std::size_t room_;
};

}  // namespace torvelin::testing
