#pragma once
// Which message a refused file operation shows: the one table from the
// platform's kinds of refusal to the program's messages.

#include <string_view>

#include "platform/error_kind.h"

namespace torvelin {

// The steps of the program's file work that tell their refusals apart.
enum class FileStep {
  enterDirectory,   // into a track directory, or back up
  openRecordFile,   // "records.txt" in the track directory
  readRecordFile,
  closeRecordFile,
  openLog,          // the open of a log that is there
  createLog,        // a log that was not there
  reopenLog,        // the open right after the log was created
  useLog,           // lock, length, tail, position, write and close of the open log
};

std::string_view failureMessage(FileStep step, platform::ErrorKind kind);

}  // namespace torvelin
