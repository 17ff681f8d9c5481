#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/stop_requests.h"

namespace torvelin::platform {

// The program's standard input and output, as the console needs them when
// one of them is not the terminal.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  virtual bool inputIsTerminal() const = 0;
  virtual bool outputIsTerminal() const = 0;
  virtual bool errorIsTerminal() const = 0;
  // True where the program has no standard output at all: a window program
  // on Windows started with no console and no redirection. What it would
  // print is then for Platform::keepMessagesInView to show.
  virtual bool outputIsMissing() = 0;
  // Writes every byte or throws SystemError. A console is given the text,
  // which is UTF-8, as its letters; a file or a pipe gets the bytes.
  virtual void writeOutput(std::string_view bytes) = 0;
  // Writes `line` and the system's line end to the standard error, as the
  // output's text. A refusal there goes untold: it has nowhere to be told.
  virtual void writeErrorLine(std::string_view line) = 0;
  // One line of the standard input without its line end (LF, or CR LF); a
  // last line without a line end counts. Empty when the input has ended.
  // Whenever a stop request arrives during the wait, `stopCheck` runs;
  // it takes the request and may throw to end the wait.
  virtual std::optional<std::string> readInputLine(const StopCheck& stopCheck) = 0;
};

}  // namespace torvelin::platform
