#pragma once

#include <string>

#include "platform/input_lines.h"
#include "platform/standard_streams.h"
#include "stop_requests_posix.h"

namespace torvelin::platform {

class PosixStandardStreams final : public StandardStreams {
 public:
  // `outputClosed`: standard output was closed when the program started (it
  // holds /dev/null since); every write to it is refused.
  explicit PosixStandardStreams(bool outputClosed = false);
  bool inputIsTerminal() const override { return inputIsTerminal_; }
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  bool errorIsTerminal() const override;
  bool outputIsMissing() override { return false; }
  void writeOutput(std::string_view bytes) override;
  void writeErrorLine(std::string_view line) override;
  std::optional<std::string> readInputLine(const StopCheck& stopCheck) override;

  // From now on a wait for input also wakes for the signals `signals` records.
  void wakeWith(const SignalWatch& signals) { signals_ = &signals; }

 private:
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool outputClosed_;
  const SignalWatch* signals_ = nullptr;
  InputLines lines_;
};

}  // namespace torvelin::platform
