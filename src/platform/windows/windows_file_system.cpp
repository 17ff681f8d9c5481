#include "windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "windows_error.h"
#include "windows_text.h"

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

FileHandle openWithAccess(const std::string& path, DWORD access, DWORD disposition) {
  const std::wstring wide = systemPath(path);
  const HANDLE file = ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A directory cannot be opened as a file: Windows calls that a refusal.
    if (::GetLastError() == ERROR_ACCESS_DENIED && isDirectory(wide)) {
      throw SystemError("CreateFileW", ErrorKind::isDirectory);
    }
    failWithLastError("CreateFileW");
  }
  // A device (CON, NUL, a port) answers to any name in any directory.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw SystemError("CreateFileW", ErrorKind::notRegularFile);
  }
  return FileHandle(reinterpret_cast<std::uintptr_t>(file));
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

struct FindCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};

}  // namespace

void WindowsFileSystem::changeDirectory(const std::string& path) {
  if (!::SetCurrentDirectoryW(systemPath(path).c_str())) failWithLastError("SetCurrentDirectoryW");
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

FileHandle WindowsFileSystem::openReadWrite(const std::string& path) {
  return openWithAccess(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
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

void WindowsFileSystem::seek(FileHandle file, std::uint64_t offset) { moveTo(handleOf(file), offset); }

std::uint64_t WindowsFileSystem::seekToEnd(FileHandle file) {
  LARGE_INTEGER end{};
  if (!::SetFilePointerEx(handleOf(file), LARGE_INTEGER{}, &end, FILE_END)) failWithLastError("SetFilePointerEx");
  return static_cast<std::uint64_t>(end.QuadPart);
}

std::size_t WindowsFileSystem::write(FileHandle file, std::span<const std::byte> data) {
  std::size_t stored = 0;
  while (stored < data.size()) {
    DWORD count = 0;
    const auto size = static_cast<DWORD>(std::min(data.size() - stored, largestTransfer));
    if (!::WriteFile(handleOf(file), data.data() + stored, size, &count, nullptr)) {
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

void WindowsFileSystem::lockExclusive(FileHandle file) {
  // The whole file, as far as it may ever grow; LockFileEx waits for
  // another holder. Other programs can then neither read nor write it.
  OVERLAPPED from{};
  if (!::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
      throw SystemError("LockFileEx", ErrorKind::lockUnsupported);
    }
    failWithLastError("LockFileEx");
  }
}

void WindowsFileSystem::close(FileHandle file) {
  // The lock goes at once, not whenever the system gets round to it after
  // the close; a file that was never locked refuses harmlessly.
  OVERLAPPED from{};
  ::UnlockFileEx(handleOf(file), 0, MAXDWORD, MAXDWORD, &from);
  if (!::CloseHandle(handleOf(file))) failWithLastError("CloseHandle");
}

}  // namespace torvelin::platform
