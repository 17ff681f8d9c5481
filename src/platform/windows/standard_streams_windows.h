#pragma once

#include <string>

#include "platform/input_lines.h"
#include "platform/standard_streams.h"

namespace torvelin::platform {

class ConsoleControlWatch;

// The standard handles, read and written as bytes with ReadFile and
// WriteFile: no C library text mode lies in between to turn a CR LF into
// CR CR LF. A handle is the console when the
// console takes a mode for it.
class WindowsStandardStreams final : public StandardStreams {
 public:
  WindowsStandardStreams();
  bool inputIsTerminal() const override { return inputIsConsole_; }
  bool outputIsTerminal() const override { return outputIsConsole_; }
  bool errorIsTerminal() const override;
  void writeOutput(std::string_view bytes) override;
  std::optional<std::string> readInputLine(const StopCheck& stopCheck) override;

  // From now on every read of the input is followed by the stop requests
  // that `watch` recorded meanwhile.
  void wakeWith(const ConsoleControlWatch& watch) { watch_ = &watch; }

 private:
  void* input_;
  void* output_;
  bool inputIsConsole_;
  bool outputIsConsole_;
  const ConsoleControlWatch* watch_ = nullptr;
  InputLines lines_;
};

}  // namespace torvelin::platform
