#pragma once
// The one way a run ends early: a failure carrying one fixed message text, or
// a break from the keyboard. Nothing in the run catches either; the
// program's failure stop catches both. A failure is caught in two more
// places, outside any run: the watch's one run function and the reading of
// the records for --records (docs/architecture.md).

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/stop_requests.h"
#include "vocabulary/failure_place.h"

namespace torvelin {

// Every message the program can show. The texts are exact, byte for byte.
namespace message {
inline constexpr std::string_view pathNotFound = "Path not found";
inline constexpr std::string_view pathFileAccessError = "Path/File access error";
inline constexpr std::string_view permissionDenied = "Permission denied";
inline constexpr std::string_view fileNotFound = "File not found";
inline constexpr std::string_view inputPastEndOfFile = "Input past end of file";
inline constexpr std::string_view tooManyFiles = "Too many files";
inline constexpr std::string_view diskFull = "Disk full";
inline constexpr std::string_view advancedFeatureUnavailable = "Advanced feature unavailable";
inline constexpr std::string_view fileAlreadyOpen = "File already open";
inline constexpr std::string_view badFileNameOrNumber = "Bad file name or number";
inline constexpr std::string_view divisionByZero = "Division by zero";
inline constexpr std::string_view overflow = "Overflow";
inline constexpr std::string_view typeMismatch = "Type mismatch";
inline constexpr std::string_view illegalFunctionCall = "Illegal function call";
inline constexpr std::string_view outOfStringSpace = "Out of string space";
inline constexpr std::string_view deviceIoError = "Device I/O error";
inline constexpr std::string_view outOfMemory = "Out of memory";
}  // namespace message

// Raised by any step that cannot complete. `place` is where it was raised;
// together with the report step under way it forms the failure's address.
// `path` is the file or directory the failing call used, as the program
// named it ("tracks/atlanta", "records.txt", "torvelin.txt"); empty where no
// file was involved.
class RunFailure : public std::exception {
 public:
  RunFailure(std::string_view message, FailurePlace place, std::string path = {})
      : message_(message), place_(place), path_(std::move(path)) {}

  const char* what() const noexcept override { return message_.data(); }
  std::string_view message() const noexcept { return message_; }
  FailurePlace place() const noexcept { return place_; }
  const std::string& path() const noexcept { return path_; }

 private:
  std::string_view message_;  // always one of the constants above
  FailurePlace place_;
  std::string path_;
};

// Ctrl+Break between steps or at a prompt, or Ctrl+C at a prompt.
class RunBreak : public std::exception {
 public:
  const char* what() const noexcept override { return "*Break*"; }
};

}  // namespace torvelin

namespace torvelin {

// The system, the user or a vanished terminal asked the program to end; the
// run ends as a failure would, and the program then ends the way that
// request expects.
class RunTerminated : public std::exception {
 public:
  explicit RunTerminated(const platform::TerminationRequest& request) noexcept : request_(request) {}
  const char* what() const noexcept override { return "terminated"; }
  const platform::TerminationRequest& request() const noexcept { return request_; }

 private:
  platform::TerminationRequest request_;
};

}  // namespace torvelin
