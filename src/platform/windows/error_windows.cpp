#include "error_windows.h"

#include <windows.h>

namespace torvelin::platform {
namespace {

constexpr DWORD diskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack

}  // namespace

ErrorKind errorKindOf(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return ErrorKind::missingFile;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // a file where a directory was wanted on the way
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ErrorKind::missingPath;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return ErrorKind::refused;
    case ERROR_WRITE_PROTECT: return ErrorKind::readOnlyDisk;
    // Another program opened the file without sharing it, or locked it.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_USER_MAPPED_FILE: return ErrorKind::sharingViolation;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return ErrorKind::alreadyExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case diskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE: return ErrorKind::full;
    case ERROR_TOO_MANY_OPEN_FILES: return ErrorKind::tooManyOpenFiles;
    case ERROR_INVALID_HANDLE: return ErrorKind::badHandle;
    // The links on the path lead round, or too deep.
    case ERROR_CANT_RESOLVE_FILENAME: return ErrorKind::linkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return ErrorKind::nameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return ErrorKind::invalidName;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return ErrorKind::readerGone;  // "the pipe is being closed"
    default: return ErrorKind::deviceFault;
  }
}

void failWithLastError(std::string_view operation) { throw SystemError(operation, errorKindOf(::GetLastError())); }

}  // namespace torvelin::platform
