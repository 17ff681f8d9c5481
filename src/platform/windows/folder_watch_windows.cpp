#include "folder_watch_windows.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/system_error.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

using std::chrono::steady_clock;

// Everything that alters what a record file reads as, or whether it can be
// read; the last access is left out, so that the program's own reading tells
// of nothing.
constexpr DWORD changeFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                               FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION |
                               FILE_NOTIFY_CHANGE_SECURITY;

std::wstring absolutePath(const std::string& path) {
  std::wstring wide;
  try {
    wide = wideFromUtf8(path);
  } catch (const SystemError&) {
    wide = L".";  // no folder has such a name: the watch finds nothing there
  }
  std::ranges::replace(wide, L'/', L'\\');
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  full.resize(length < needed ? length : 0);
  return full.empty() ? wide : full;
}

// A network drive may take the call and yet never tell of what other
// machines change there.
bool onNetworkDrive(const std::wstring& path) {
  std::array<wchar_t, MAX_PATH + 1> root{};
  if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) return true;
  return ::GetDriveTypeW(root.data()) == DRIVE_REMOTE;
}

unsigned long long wholeOf(DWORD high, DWORD low) {
  return (static_cast<unsigned long long>(high) << 32) | low;
}

}  // namespace

struct WindowsFolderWatch::Pending {
  OVERLAPPED overlapped{};
  alignas(DWORD) std::array<std::byte, 16384> buffer{};
};

WindowsFolderWatch::WindowsFolderWatch(const std::string& path, Means means)
    : path_(absolutePath(path)), means_(means) {
  if (!startListening()) {
    scanned_ = scan();
    lastScan_ = steady_clock::now();
  }
}

WindowsFolderWatch::~WindowsFolderWatch() { stopListening(); }

bool WindowsFolderWatch::startListening() {
  if (means_ == Means::pollingOnly || onNetworkDrive(path_)) return false;
  const HANDLE directory =
      ::CreateFileW(path_.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return false;
  const HANDLE changed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (changed == nullptr) {
    ::CloseHandle(directory);
    return false;
  }
  directory_ = directory;
  changed_ = changed;
  pending_ = new Pending;
  pending_->overlapped.hEvent = changed;
  if (listen()) {
    openFoldersInside();
    return true;
  }
  stopListening();
  return false;
}

void WindowsFolderWatch::openFoldersInside() const {
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      ::FindFirstFileExW((path_ + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    const HANDLE folder = ::CreateFileW((path_ + L"\\" + name).c_str(), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

bool WindowsFolderWatch::listen() {
  ::ResetEvent(static_cast<HANDLE>(changed_));
  pending_->overlapped.Internal = 0;
  pending_->overlapped.InternalHigh = 0;
  return ::ReadDirectoryChangesW(static_cast<HANDLE>(directory_), pending_->buffer.data(),
                                 static_cast<DWORD>(pending_->buffer.size()), TRUE, changeFilter, nullptr,
                                 &pending_->overlapped, nullptr) != 0;
}

void WindowsFolderWatch::stopListening() {
  if (directory_ == nullptr) return;
  const HANDLE directory = static_cast<HANDLE>(directory_);
  if (pending_ != nullptr) {
    // The buffer is the system's until the request has ended.
    if (::CancelIoEx(directory, &pending_->overlapped) || ::GetLastError() != ERROR_NOT_FOUND) {
      DWORD ignored = 0;
      ::GetOverlappedResult(directory, &pending_->overlapped, &ignored, TRUE);
    }
  }
  ::CloseHandle(directory);
  ::CloseHandle(static_cast<HANDLE>(changed_));
  delete pending_;
  pending_ = nullptr;
  directory_ = nullptr;
  changed_ = nullptr;
}

bool WindowsFolderWatch::takeChanges() {
  if (directory_ == nullptr) return pollForChanges();
  if (::WaitForSingleObject(static_cast<HANDLE>(changed_), 0) != WAIT_OBJECT_0) return false;
  DWORD got = 0;
  // A result of no bytes, or ERROR_NOTIFY_ENUM_DIR, is a list of changes
  // too long to keep: something changed all the same.
  const bool ended = ::GetOverlappedResult(static_cast<HANDLE>(directory_), &pending_->overlapped, &got, FALSE) != 0;
  if ((ended || ::GetLastError() == ERROR_NOTIFY_ENUM_DIR) && listen()) {
    // A folder made inside may be new to Wine.
    openFoldersInside();
    return true;
  }
  // The folder went away, or the system stopped telling: looked at from now on.
  stopListening();
  scanned_ = scan();
  lastScan_ = steady_clock::now();
  return true;
}

bool WindowsFolderWatch::waitForChanges(std::chrono::milliseconds timeout) {
  const auto wait = [](std::chrono::milliseconds time) {
    return static_cast<DWORD>(std::max<long long>(0, time.count()));
  };
  if (directory_ != nullptr) {
    ::WaitForSingleObject(static_cast<HANDLE>(changed_), wait(timeout));
    return takeChanges();
  }
  const auto untilScan = std::chrono::duration_cast<std::chrono::milliseconds>(
      lastScan_ + folderPollInterval - steady_clock::now());
  ::Sleep(wait(std::min(timeout, untilScan)));
  return pollForChanges();
}

std::vector<WindowsFolderWatch::EntryState> WindowsFolderWatch::scan() const {
  std::vector<EntryState> entries;
  const auto look = [&entries](const std::wstring& directory, const std::wstring& prefix, auto& self,
                               int depth) -> void {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      entries.push_back({prefix + name, found.dwFileAttributes, wholeOf(found.nFileSizeHigh, found.nFileSizeLow),
                         wholeOf(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime),
                         wholeOf(found.ftCreationTime.dwHighDateTime, found.ftCreationTime.dwLowDateTime)});
      const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      if (depth == 0 && folder) self(directory + L"\\" + name, prefix + name + L"\\", self, 1);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  };
  look(path_, L"", look, 0);
  std::ranges::sort(entries, {}, &EntryState::path);
  return entries;
}

bool WindowsFolderWatch::pollForChanges() {
  const steady_clock::time_point now = steady_clock::now();
  if (now - lastScan_ < folderPollInterval) return false;
  lastScan_ = now;
  std::vector<EntryState> entries = scan();
  const bool changed = entries != scanned_;
  scanned_ = std::move(entries);
  // The folder may have come back.
  if (startListening()) return true;
  return changed;
}

}  // namespace torvelin::platform
