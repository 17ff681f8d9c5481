#include "file_system_windows.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "error_windows.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

// One ReadFile or WriteFile takes at most this many bytes.
constexpr std::size_t largestTransfer = 1u << 30;

std::wstring systemPath(const std::string& path) {
  std::wstring wide = wideFromUtf8(path);
  std::ranges::replace(wide, L'/', L'\\');
  return wide;
}

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.value()); }

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

constexpr DWORD shareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How a file is reached: through a link or not.
enum class Links { followed, refused };

// A symbolic link or a junction names another place; other reparse points
// (a file of a cloud folder, a deduplicated file) are the file itself.
bool namesAnotherPlace(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

bool isReparsePoint(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

HANDLE openHandle(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  const HANDLE file = ::CreateFileW(path.c_str(), access, shareEverything, nullptr, disposition, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A directory cannot be opened as a file: Windows calls that a refusal.
    if (::GetLastError() == ERROR_ACCESS_DENIED && isDirectory(path)) {
      throw SystemError("CreateFileW", ErrorKind::isDirectory);
    }
    failWithLastError("CreateFileW");
  }
  return file;
}

FileHandle openWithAccess(const std::string& path, DWORD access, DWORD disposition, Links links = Links::followed) {
  const std::wstring wide = systemPath(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  if (links == Links::refused) {
    // The link itself is opened, not what it names, so that nothing is ever
    // written through one; a reparse point that is the file itself is then
    // opened again as usual.
    file = openHandle(wide, access, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (namesAnotherPlace(file)) {
      ::CloseHandle(file);
      throw SystemError("CreateFileW", ErrorKind::notRegularFile);
    }
    if (isReparsePoint(file)) {
      ::CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
  }
  if (file == INVALID_HANDLE_VALUE) file = openHandle(wide, access, disposition, FILE_ATTRIBUTE_NORMAL);
  // A device (CON, NUL, a port) answers to any name in any directory.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw SystemError("CreateFileW", ErrorKind::notRegularFile);
  }
  return FileHandle(reinterpret_cast<std::uintptr_t>(file));
}

// A directory, held so that the program can come back to it.
HANDLE openDirectory(const wchar_t* path) {
  // Only a handle with this flag can stand for a directory.
  const HANDLE directory =
      ::CreateFileW(path, FILE_READ_ATTRIBUTES, shareEverything, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                    nullptr);
  if (directory == INVALID_HANDLE_VALUE) failWithLastError("CreateFileW");
  return directory;
}

// Which directory a handle holds: its volume and its number there.
struct DirectoryIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const DirectoryIdentity&) const = default;
};

DirectoryIdentity identityOf(HANDLE directory) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(directory, &information)) failWithLastError("GetFileInformationByHandle");
  return {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// The path of what a handle holds, as SetCurrentDirectoryW takes it: links
// on the way resolved, without the "\\?\" that GetFinalPathNameByHandleW
// puts before it.
std::wstring finalPathOf(HANDLE directory) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(directory, path.data(), static_cast<DWORD>(path.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) failWithLastError("GetFinalPathNameByHandleW");
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length);
  }
  constexpr std::wstring_view uncPrefix = L"\\\\?\\UNC\\";
  constexpr std::wstring_view longPrefix = L"\\\\?\\";
  if (path.starts_with(uncPrefix)) return L"\\\\" + path.substr(uncPrefix.size());
  if (path.starts_with(longPrefix)) return path.substr(longPrefix.size());
  return path;
}

std::uint64_t position(HANDLE file) {
  LARGE_INTEGER now{};
  if (!::SetFilePointerEx(file, LARGE_INTEGER{}, &now, FILE_CURRENT)) failWithLastError("SetFilePointerEx");
  return static_cast<std::uint64_t>(now.QuadPart);
}

void moveTo(HANDLE file, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) throw SystemError("SetFilePointerEx", ErrorKind::deviceFault);
  LARGE_INTEGER target{};
  target.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(file, target, nullptr, FILE_BEGIN)) failWithLastError("SetFilePointerEx");
}

// A name longer than a file system's longest (255 characters), or a
// current directory longer than the system's paths.
bool longerThanTheSystemTakes(const std::wstring& directory) {
  std::size_t nameStart = 0;
  for (;;) {
    const std::size_t nameEnd = directory.find(L'\\', nameStart);
    if ((nameEnd == std::wstring::npos ? directory.size() : nameEnd) - nameStart > 255) return true;
    if (nameEnd == std::wstring::npos) break;
    nameStart = nameEnd + 1;
  }
  return ::GetFullPathNameW(directory.c_str(), 0, nullptr, nullptr) >= MAX_PATH;
}

struct FindCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};

}  // namespace

void WindowsFileSystem::changeDirectory(const std::string& path) {
  const std::wstring directory = systemPath(path);
  if (!::SetCurrentDirectoryW(directory.c_str())) {
    // Windows says a name is too long, Wine that it is missing.
    if (::GetLastError() != ERROR_FILENAME_EXCED_RANGE && longerThanTheSystemTakes(directory)) {
      throw SystemError("SetCurrentDirectoryW", ErrorKind::nameTooLong);
    }
    failWithLastError("SetCurrentDirectoryW");
  }
}

FileHandle WindowsFileSystem::openCurrentDirectory() {
  return FileHandle(reinterpret_cast<std::uintptr_t>(openDirectory(L".")));
}

// The directory is reached by its final path, which may be spelt otherwise
// than the way that led there: so only where the current directory is
// another one.
void WindowsFileSystem::returnToDirectory(FileHandle directory) {
  const DirectoryIdentity held = identityOf(handleOf(directory));
  const std::unique_ptr<void, decltype(&::CloseHandle)> current(openDirectory(L"."), &::CloseHandle);
  if (identityOf(current.get()) == held) return;
  if (!::SetCurrentDirectoryW(finalPathOf(handleOf(directory)).c_str())) failWithLastError("SetCurrentDirectoryW");
}

std::string WindowsFileSystem::currentDirectoryName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(name.size()), name.data());
    if (length == 0) failWithLastError("GetCurrentDirectoryW");
    if (length < name.size()) {
      name.resize(length);
      return utf8FromWide(name);
    }
    name.resize(length);
  }
}

std::vector<std::string> WindowsFileSystem::listDirectory(const std::string& path) {
  const std::wstring directory = systemPath(path);
  const std::wstring pattern = directory + L"\\*";
  WIN32_FIND_DATAW entry{};
  const HANDLE first = ::FindFirstFileW(pattern.c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) {
    // An existing directory without a single entry (a drive's root).
    if (::GetLastError() == ERROR_FILE_NOT_FOUND && isDirectory(directory)) return {};
    // A file on the way where a directory was wanted, whatever the system
    // calls that.
    if (isFile(directory)) throw SystemError("FindFirstFileW", ErrorKind::missingPath);
    failWithLastError("FindFirstFileW");
  }
  const std::unique_ptr<void, FindCloser> search(first);
  std::vector<std::string> names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8FromWide(name));
  } while (::FindNextFileW(first, &entry));
  if (::GetLastError() != ERROR_NO_MORE_FILES) failWithLastError("FindNextFileW");
  return names;
}

FileHandle WindowsFileSystem::openReadOnly(const std::string& path) {
  return openWithAccess(path, GENERIC_READ, OPEN_EXISTING);
}

namespace {

// Takes the lock when no other program holds it; false when one does.
bool tryLock(HANDLE file) {
  // The whole file, as far as it may ever grow. Other programs can then
  // neither read nor write it.
  OVERLAPPED from{};
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from)) {
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
    throw SystemError("LockFileEx", ErrorKind::lockUnsupported);
  }
  failWithLastError("LockFileEx");
}

// The wait is bounded, and the keyboard is looked at meanwhile. A synchronous
// handle can only wait for a lock without end, so the lock is tried again
// every few hundredths of a second.
void lockExclusive(HANDLE file, const StopCheck& stopCheck) {
  constexpr DWORD retryMilliseconds = 20;
  if (tryLock(file)) return;
  const auto giveUpAt = std::chrono::steady_clock::now() + longestLockWait;
  for (;;) {
    stopCheck();
    if (std::chrono::steady_clock::now() >= giveUpAt) throw SystemError("LockFileEx", ErrorKind::sharingViolation);
    ::Sleep(retryMilliseconds);
    if (tryLock(file)) return;
  }
}

// The lock goes at once, not whenever the system gets round to it after the
// close; a file that was never locked refuses harmlessly.
bool unlockAndClose(HANDLE file) {
  OVERLAPPED from{};
  ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &from);
  return ::CloseHandle(file);
}

}  // namespace

// A file written to is never reached through a symbolic link or a junction:
// a link could send the text into any file the user may write.
LockedFile WindowsFileSystem::openReadWriteLocked(const std::string& path,
                                                  const StopCheck& stopCheck) {
  const FileHandle file = openWithAccess(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, Links::refused);
  const HANDLE handle = handleOf(file);
  try {
    try {
      lockExclusive(handle, stopCheck);
    } catch (const SystemError& error) {
      if (error.kind() != ErrorKind::lockUnsupported) throw;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) failWithLastError("GetFileInformationByHandle");
    return LockedFile{file, (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow,
                      FileIdentity{information.dwVolumeSerialNumber,
                                   (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow}};
  } catch (...) {
    unlockAndClose(handle);
    throw;
  }
}

void WindowsFileSystem::createFile(const std::string& path) {
  const FileHandle file = openWithAccess(path, GENERIC_WRITE, CREATE_NEW);
  if (!::CloseHandle(handleOf(file))) failWithLastError("CloseHandle");
}

std::size_t WindowsFileSystem::read(FileHandle file, std::span<std::byte> buffer) {
  DWORD count = 0;
  const auto size = static_cast<DWORD>(std::min(buffer.size(), largestTransfer));
  if (!::ReadFile(handleOf(file), buffer.data(), size, &count, nullptr)) failWithLastError("ReadFile");
  return count;
}

std::size_t WindowsFileSystem::readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) {
  // A positioned read on a synchronous handle moves the file pointer too.
  const std::uint64_t before = position(handleOf(file));
  moveTo(handleOf(file), offset);
  const std::size_t count = read(file, buffer);
  moveTo(handleOf(file), before);
  return count;
}

namespace {

// Writes at the file pointer; returns how many bytes were stored.
std::size_t writeHere(HANDLE file, std::span<const std::byte> data) {
  std::size_t stored = 0;
  while (stored < data.size()) {
    DWORD count = 0;
    const auto size = static_cast<DWORD>(std::min(data.size() - stored, largestTransfer));
    if (!::WriteFile(file, data.data() + stored, size, &count, nullptr)) {
      const DWORD error = ::GetLastError();
      if (errorKindOf(error) == ErrorKind::full) return stored;  // the caller tells the short count apart
      // The handle was not opened for writing.
      if (error == ERROR_ACCESS_DENIED) throw SystemError("WriteFile", ErrorKind::badHandle);
      failWithLastError("WriteFile");
    }
    if (count == 0) return stored;  // nothing taken and no reason given: no room left
    stored += count;
  }
  return stored;
}

}  // namespace

// A positioned write on a synchronous handle moves the file pointer, so it is
// put back, as after a positioned read.
std::size_t WindowsFileSystem::writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) {
  const std::uint64_t before = position(handleOf(file));
  moveTo(handleOf(file), offset);
  const std::size_t stored = writeHere(handleOf(file), data);
  moveTo(handleOf(file), before);
  return stored;
}

void WindowsFileSystem::truncate(FileHandle file, std::uint64_t length) {
  const HANDLE handle = handleOf(file);
  const std::uint64_t before = position(handle);
  moveTo(handle, length);
  if (!::SetEndOfFile(handle)) {
    // The handle was not opened for writing.
    if (::GetLastError() == ERROR_ACCESS_DENIED) throw SystemError("SetEndOfFile", ErrorKind::badHandle);
    failWithLastError("SetEndOfFile");
  }
  moveTo(handle, before);
}

void WindowsFileSystem::close(FileHandle file) {
  if (!unlockAndClose(handleOf(file))) failWithLastError("CloseHandle");
}

}  // namespace torvelin::platform
