// SPDX-License-Identifier: GPL-2.0-or-later
#include "scratch_file_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "error_posix.h"

namespace torvelin::platform {
namespace {

class PosixScratchFile final : public ScratchFile {
 public:
  explicit PosixScratchFile(int descriptor) : descriptor_(descriptor) {}
  PosixScratchFile(const PosixScratchFile&) = delete;
  PosixScratchFile& operator=(const PosixScratchFile&) = delete;
  ~PosixScratchFile() override { ::close(descriptor_); }

  void append(std::span<const std::byte> data) override {
    while (!data.empty()) {
      const ssize_t written = ::pwrite(descriptor_, data.data(), data.size(), static_cast<off_t>(length_));
      if (written < 0) {
        if (errno == EINTR) continue;
        failWith("write", errno);
      }
      if (written == 0) failWith("write", ENOSPC);
      length_ += static_cast<std::uint64_t>(written);
      data = data.subspan(static_cast<std::size_t>(written));
    }
  }

  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    std::size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t read = ::pread(descriptor_, buffer.data() + got, buffer.size() - got,
                                   static_cast<off_t>(offset + got));
      if (read < 0) {
        if (errno == EINTR) continue;
        failWith("read", errno);
      }
      if (read == 0) break;
      got += static_cast<std::size_t>(read);
    }
    return got;
  }

 private:
  int descriptor_;
  std::uint64_t length_ = 0;
};

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

std::unique_ptr<ScratchFile> openPosixScratchFile() {
  const std::string folder = temporaryFolder();
  if (const int unnamed = openUnnamedFile(folder); unnamed >= 0) return std::make_unique<PosixScratchFile>(unnamed);
  std::string path = folder + "/torvelin-XXXXXX";
  const int named = ::mkstemp(path.data());
  if (named < 0) failWith("mkstemp", errno);
  // Its name goes at once: only the open file is left.
  if (::unlink(path.c_str()) != 0) {
    const int error = errno;
    ::close(named);
    failWith("unlink", error);
  }
  ::fcntl(named, F_SETFD, FD_CLOEXEC);
  return std::make_unique<PosixScratchFile>(named);
}

}  // namespace torvelin::platform
