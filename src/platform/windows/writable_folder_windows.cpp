#include "platform/writable_folder.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "error_windows.h"
#include "platform/file_system.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

// Enough attempts for any number of names taken by someone else, few
// enough to end soon in a folder where every name is taken.
constexpr int attemptsAtANewName = 100;
// One WriteFile takes at most this many bytes.
constexpr std::size_t largestWrite = 1u << 30;
// A held file is tried this many times, this long apart: a reader that
// holds a page for a quarter of a second does not stop the saving.
constexpr int attemptsAtAHeldFile = 16;
constexpr std::chrono::milliseconds pauseForAHeldFile{25};
constexpr DWORD shareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring systemPath(const std::string& path) {
  std::wstring wide = wideFromUtf8(path);
  std::ranges::replace(wide, L'/', L'\\');
  return wide;
}

bool isSeparator(wchar_t character) { return character == L'\\' || character == L'/'; }

// Makes `path` a folder, with the folders missing on the way.
void makeFolders(const std::wstring& path) {
  // A drive's root is no folder CreateDirectoryW may be asked for.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
  if (::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) return;
  const DWORD error = ::GetLastError();
  const std::size_t lastSeparator = path.find_last_of(L"\\/");
  // A drive's root ("C:\"), or a name without a folder before it, has
  // nothing further up to make.
  if (error != ERROR_PATH_NOT_FOUND || lastSeparator == std::wstring::npos || lastSeparator == 0 ||
      path[lastSeparator - 1] == L':') {
    throw SystemError("CreateDirectoryW", errorKindOf(error));
  }
  makeFolders(path.substr(0, lastSeparator));
  if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    failWithLastError("CreateDirectoryW");
  }
}

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The entry itself, whatever it is: a link is opened as the link.
OwnedHandle openEntry(const std::wstring& path) {
  const HANDLE entry = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareEverything, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  return OwnedHandle(entry == INVALID_HANDLE_VALUE ? nullptr : entry);
}

FileIdentity identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) failWithLastError("GetFileInformationByHandle");
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

class WindowsWritableFolder final : public WritableFolder {
 public:
  WindowsWritableFolder(std::wstring path, OwnedHandle folder, HANDLE mutex)
      : path_(std::move(path)), folder_(std::move(folder)), mutex_(mutex) {}
  ~WindowsWritableFolder() override { ::CloseHandle(mutex_); }
  WindowsWritableFolder(const WindowsWritableFolder&) = delete;
  WindowsWritableFolder& operator=(const WindowsWritableFolder&) = delete;

  std::string writeNewFile(std::string_view stem, std::span<const std::byte> bytes) override {
    for (int attempt = 0; attempt < attemptsAtANewName; ++attempt) {
      std::string name =
          std::string(stem) + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".part";
      const std::wstring path = inFolder(name);
      // CREATE_NEW takes nothing that is there, a link included; the flag
      // keeps a link made in between from being followed.
      const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        throw SystemError("CreateFileW", errorKindOf(error));
      }
      const DWORD error = writeAll(file, bytes);
      const bool closed = ::CloseHandle(file) != 0;
      if (error != ERROR_SUCCESS || !closed) {
        const DWORD cause = error != ERROR_SUCCESS ? error : ::GetLastError();
        ::DeleteFileW(path.c_str());
        throw SystemError(error != ERROR_SUCCESS ? "WriteFile" : "CloseHandle", errorKindOf(cause));
      }
      return name;
    }
    throw SystemError("CreateFileW", ErrorKind::alreadyExists);
  }

  // A file another program holds open without sharing its deletion (an
  // image source reading the page) cannot be replaced until it lets go,
  // which a reader does within moments: the replace is tried again for a
  // little while before the fault is told.
  void replace(const std::string& from, const std::string& to) override {
    const std::wstring source = inFolder(from);
    const std::wstring target = inFolder(to);
    for (int attempt = 1;; ++attempt) {
      if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return;
      const DWORD error = ::GetLastError();
      const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
      if (!held || attempt == attemptsAtAHeldFile) throw SystemError("MoveFileExW", errorKindOf(error));
      ::Sleep(static_cast<DWORD>(pauseForAHeldFile.count()));
    }
  }

  void remove(const std::string& name) override {
    const std::wstring path = inFolder(name);
    if (::DeleteFileW(path.c_str())) return;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return;
    throw SystemError("DeleteFileW", errorKindOf(error));
  }

  std::vector<std::string> regularFiles() override {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((path_ + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return {};
      failWithLastError("FindFirstFileW");
    }
    const std::unique_ptr<void, decltype(&::FindClose)> searching(search, &::FindClose);
    std::vector<std::string> names;
    do {
      if (isRegularFile(entry.dwFileAttributes)) names.push_back(utf8FromWide(entry.cFileName));
    } while (::FindNextFileW(search, &entry));
    if (::GetLastError() != ERROR_NO_MORE_FILES) failWithLastError("FindNextFileW");
    return names;
  }

  std::optional<FileIdentity> identityOf(const std::string& name) override {
    const OwnedHandle entry = openEntry(inFolder(name));
    if (!entry) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
      throw SystemError("CreateFileW", errorKindOf(error));
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(entry.get(), &information)) failWithLastError("GetFileInformationByHandle");
    if (!isRegularFile(information.dwFileAttributes) || ::GetFileType(entry.get()) != FILE_TYPE_DISK) {
      return std::nullopt;
    }
    return identityOfHandle(entry.get());
  }

  FileIdentity keep(const std::string& name) override {
    const std::optional<FileIdentity> identity = identityOf(name);
    if (!identity) throw SystemError("CreateFileW", ErrorKind::notRegularFile);
    return *identity;
  }

  void lock() override {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(longestLockWait);
    switch (::WaitForSingleObject(mutex_, static_cast<DWORD>(wait.count()))) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // a run that held it ended without letting go
        return;
      case WAIT_TIMEOUT: throw SystemError("WaitForSingleObject", ErrorKind::sharingViolation);
      default: failWithLastError("WaitForSingleObject");
    }
  }

  void unlock() noexcept override { ::ReleaseMutex(mutex_); }

 private:
  // Neither a folder nor a reparse point (a link, a junction) nor a device.
  static bool isRegularFile(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
  }

  // The error of a write that failed, ERROR_SUCCESS when all was written.
  // A write that stores nothing has met a full disk.
  static DWORD writeAll(HANDLE file, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
      DWORD written = 0;
      const DWORD asked = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
      if (!::WriteFile(file, bytes.data(), asked, &written, nullptr)) return ::GetLastError();
      if (written == 0) return ERROR_DISK_FULL;
      bytes = bytes.subspan(written);
    }
    return ERROR_SUCCESS;
  }

  std::wstring inFolder(const std::string& name) const { return path_ + L"\\" + wideFromUtf8(name); }

  std::wstring path_;  // without a separator at its end
  OwnedHandle folder_;  // held, so that the folder's identity names the lock
  HANDLE mutex_;
};

}  // namespace

std::unique_ptr<WritableFolder> openWritableFolder(const std::string& path) {
  std::wstring folder = systemPath(path);
  while (folder.size() > 1 && isSeparator(folder.back()) && folder[folder.size() - 2] != L':') folder.pop_back();
  makeFolders(folder);
  const HANDLE opened = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, shareEverything, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) failWithLastError("CreateFileW");
  OwnedHandle held(opened);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(opened, &information)) failWithLastError("GetFileInformationByHandle");
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw SystemError("CreateFileW", ErrorKind::missingPath);
  }
  // Folders have no locks of their own: a mutex named by the folder's
  // identity stands for the folder's, among the runs of this session.
  const FileIdentity identity = identityOfHandle(opened);
  const std::wstring mutexName = L"Local\\torvelin-folder-" + std::to_wstring(identity.volume) + L"-" +
                                 std::to_wstring(identity.file);
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
  if (mutex == nullptr) failWithLastError("CreateMutexW");
  if (folder.ends_with(L'\\')) folder.pop_back();
  return std::make_unique<WindowsWritableFolder>(std::move(folder), std::move(held), mutex);
}

std::string absolutePath(const std::string& path) {
  const std::wstring wide = systemPath(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) failWithLastError("GetFullPathNameW");
    if (length < full.size()) {
      full.resize(length);
      return utf8FromWide(full);
    }
    full.resize(length);
  }
}

}  // namespace torvelin::platform
