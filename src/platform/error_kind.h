#pragma once
// Why the operating system refused an operation, in the terms the program's
// messages tell apart. Each platform decides the kind where the refusal
// happens; the program never sees the system's own error numbers.

#include <string_view>

namespace torvelin::platform {

enum class ErrorKind {
  missingFile,       // the last name of the path is not there
  missingPath,       // a directory on the way is not there, or is not a directory
  refused,           // access refused: permissions, a read-only file
  readOnlyDisk,      // the disk or the file system holding it takes no writes
  sharingViolation,  // another program holds the file: a lock, a busy file or device
  alreadyExists,     // a file to be created is there already
  isDirectory,       // a directory where a file was wanted
  notRegularFile,    // a device, pipe or socket where a file was wanted
  full,              // no room left: the device, the quota, the size limit
  tooManyOpenFiles,  // no free handle
  badHandle,         // the handle is not open, or not open for this
  lockUnsupported,   // the file system cannot lock
  linkLoop,          // the links on the path do not end in a file
  nameTooLong,       // the path, or a name on it, is longer than the system takes
  invalidName,       // a name the file system cannot hold
  readerGone,        // a pipe's reading end has closed: nothing reads what is written
  deviceFault,       // anything else the device reports
};

// For test reports and diagnostics.
constexpr std::string_view errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::missingFile: return "missing file";
    case ErrorKind::missingPath: return "missing path";
    case ErrorKind::refused: return "refused";
    case ErrorKind::readOnlyDisk: return "the disk is read-only";
    case ErrorKind::sharingViolation: return "sharing violation";
    case ErrorKind::alreadyExists: return "already exists";
    case ErrorKind::isDirectory: return "is a directory";
    case ErrorKind::notRegularFile: return "not a regular file";
    case ErrorKind::full: return "full";
    case ErrorKind::tooManyOpenFiles: return "too many open files";
    case ErrorKind::badHandle: return "bad handle";
    case ErrorKind::lockUnsupported: return "lock unsupported";
    case ErrorKind::linkLoop: return "too many levels of symbolic links";
    case ErrorKind::nameTooLong: return "file name too long";
    case ErrorKind::invalidName: return "invalid name";
    case ErrorKind::readerGone: return "reader gone";
    case ErrorKind::deviceFault: return "device fault";
  }
  return "unknown";
}

}  // namespace torvelin::platform
