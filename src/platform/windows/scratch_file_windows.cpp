// SPDX-License-Identifier: GPL-2.0-or-later
#include "scratch_file_windows.h"

#include <windows.h>

#include <string>

#include "error_windows.h"

namespace torvelin::platform {
namespace {

class WindowsScratchFile final : public ScratchFile {
 public:
  explicit WindowsScratchFile(HANDLE file) : file_(file) {}
  WindowsScratchFile(const WindowsScratchFile&) = delete;
  WindowsScratchFile& operator=(const WindowsScratchFile&) = delete;
  ~WindowsScratchFile() override { ::CloseHandle(file_); }

  void append(std::span<const std::byte> data) override {
    while (!data.empty()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(length_);
      at.OffsetHigh = static_cast<DWORD>(length_ >> 32);
      const DWORD asked = data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(data.size());
      DWORD written = 0;
      if (!::WriteFile(file_, data.data(), asked, &written, &at)) failWithLastError("WriteFile");
      if (written == 0) {
        ::SetLastError(ERROR_DISK_FULL);
        failWithLastError("WriteFile");
      }
      length_ += written;
      data = data.subspan(written);
    }
  }

  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    std::size_t got = 0;
    while (got < buffer.size()) {
      OVERLAPPED at{};
      const std::uint64_t from = offset + got;
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      const std::size_t left = buffer.size() - got;
      const DWORD asked = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      DWORD read = 0;
      if (!::ReadFile(file_, buffer.data() + got, asked, &read, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        failWithLastError("ReadFile");
      }
      if (read == 0) break;
      got += read;
    }
    return got;
  }

 private:
  HANDLE file_;
  std::uint64_t length_ = 0;
};

}  // namespace

std::unique_ptr<ScratchFile> openWindowsScratchFile() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) failWithLastError("GetTempPathW");
  wchar_t path[MAX_PATH + 1];
  // Makes the file under a name of its own; it is opened again to be
  // deleted on close.
  if (::GetTempFileNameW(folder, L"tvl", 0, path) == 0) failWithLastError("GetTempFileNameW");
  const HANDLE file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(path);
    ::SetLastError(error);
    failWithLastError("CreateFileW");
  }
  return std::make_unique<WindowsScratchFile>(file);
}

}  // namespace torvelin::platform
