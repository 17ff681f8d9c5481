#include "vocabulary/file_failure.h"

#include "vocabulary/run_failure.h"

namespace torvelin {

std::string_view failureMessage(FileStep step, platform::ErrorKind kind) {
  using enum platform::ErrorKind;
  // Another program holding the file is told apart wherever a file is used.
  const bool held = kind == sharingViolation;
  // A disk that takes no writes refuses as a file that may not be written.
  if (kind == readOnlyDisk) kind = refused;
  switch (step) {
    case FileStep::enterDirectory:
      return kind == refused ? message::pathFileAccessError : message::pathNotFound;
    case FileStep::openRecordFile:
      if (held) return message::permissionDenied;
      if (kind == refused || kind == isDirectory || kind == notRegularFile) return message::pathFileAccessError;
      return message::fileNotFound;
    case FileStep::readRecordFile:
    case FileStep::useLog:
      return held ? message::permissionDenied : message::pathFileAccessError;
    case FileStep::closeRecordFile:
      return message::pathFileAccessError;
    case FileStep::openLog:
      if (kind == missingPath) return message::pathNotFound;
      return held ? message::permissionDenied : message::pathFileAccessError;
    case FileStep::createLog:
      return kind == full ? message::tooManyFiles : message::pathFileAccessError;
    case FileStep::reopenLog:
      if (kind == missingFile) return message::fileNotFound;
      return held ? message::permissionDenied : message::pathFileAccessError;
  }
  return message::pathFileAccessError;
}

}  // namespace torvelin
