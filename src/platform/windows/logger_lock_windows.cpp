// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/logger_lock.h"

#include <windows.h>

#include <algorithm>

#include "error_windows.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

// Folders have no locks of their own: a mutex named by the tracks folder's
// identity stands for one, among the programs of this session. The system
// gives a mutex up when the process that owns it ends.
class WindowsLoggerLock final : public LoggerLock {
 public:
  explicit WindowsLoggerLock(std::string path) : path_(std::move(path)) {}
  ~WindowsLoggerLock() override {
    if (mutex_ == nullptr) return;
    if (held_) ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }
  WindowsLoggerLock(const WindowsLoggerLock&) = delete;
  WindowsLoggerLock& operator=(const WindowsLoggerLock&) = delete;

  bool tryTake() override {
    if (held_) return true;
    if (mutex_ == nullptr) mutex_ = openMutex();
    switch (::WaitForSingleObject(mutex_, 0)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // a watch that held it ended without letting go
        held_ = true;
        return true;
      case WAIT_TIMEOUT: return false;
      default: failWithLastError("WaitForSingleObject");
    }
  }

 private:
  HANDLE openMutex() const {
    std::wstring path = wideFromUtf8(path_);
    std::ranges::replace(path, L'/', L'\\');
    const HANDLE folder = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) failWithLastError("CreateFileW");
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(folder, &information) != 0;
    const DWORD error = ::GetLastError();
    ::CloseHandle(folder);
    if (!known) throw SystemError("GetFileInformationByHandle", errorKindOf(error));
    const std::wstring name = L"Local\\torvelin-logger-" + std::to_wstring(information.dwVolumeSerialNumber) +
                              L"-" + std::to_wstring(information.nFileIndexHigh) + L"-" +
                              std::to_wstring(information.nFileIndexLow);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) failWithLastError("CreateMutexW");
    return mutex;
  }

  std::string path_;
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

}  // namespace

std::unique_ptr<LoggerLock> openLoggerLock(const std::string& tracksFolder) {
  return std::make_unique<WindowsLoggerLock>(tracksFolder);
}

}  // namespace torvelin::platform
