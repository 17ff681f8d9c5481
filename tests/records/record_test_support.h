#pragma once
// What the record-file tests share: a record file's bytes and the outcome of
// a read in one comparable text.

#include <functional>
#include <string>
#include <string_view>

#include "records/track_record_file.h"
#include "vocabulary/run_failure.h"

namespace torvelin::testing {

// Nine lines "line 1" to "line 9", each ended by CR LF.
inline std::string nineLines() {
  std::string bytes;
  for (int line = 1; line <= 9; ++line) bytes += "line " + std::to_string(line) + "\r\n";
  return bytes;
}

// "read" or the failure's message.
inline std::string readOutcome(TrackRecordReader& reader, std::string_view directory,
                               const std::function<void()>& checkKeyboard = [] {}) {
  try {
    reader.readTrackRecordFile(directory, checkKeyboard);
    return "read";
  } catch (const RunFailure& failure) {
    return std::string(failure.message());
  }
}

}  // namespace torvelin::testing
