// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A file of the program's own for what is too large to hold in memory: in
// the system's folder for temporary files, written at its end and read at
// any offset, and gone when it is closed and, by the system, however the
// program ends. Every operation either completes or throws SystemError.

#include <cstddef>
#include <cstdint>
#include <span>

namespace torvelin::platform {

class ScratchFile {
 public:
  virtual ~ScratchFile() = default;
  // Adds `data` at the end; full where the disk or the quota is.
  virtual void append(std::span<const std::byte> data) = 0;
  // Reads from `offset`; returns the bytes read, fewer only at the end.
  virtual std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) = 0;
};

}  // namespace torvelin::platform
