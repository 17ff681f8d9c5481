#pragma once

#include <deque>
#include <functional>
#include <new>
#include <string>

#include "platform/standard_streams.h"
#include "platform/system_error.h"

namespace torvelin::testing {

// Standard input lines served from memory; standard output kept as one text.
class MemoryStreams : public platform::StandardStreams {
 public:
  std::deque<std::string> inputLines;
  std::string output;
  std::string errors;  // each line with LF
  bool refuseWrites = false;
  platform::ErrorKind writeRefusal = platform::ErrorKind::deviceFault;  // how, where refused
  bool memoryRunsOut = false;  // a write of standard output finds no memory
  bool outputMissing = false;  // as for a window program started from the desktop
  bool errorTerminal = false;  // standard error as a terminal the player reads

  bool inputIsTerminal() const override { return false; }
  bool outputIsTerminal() const override { return false; }
  bool errorIsTerminal() const override { return errorTerminal; }
  bool outputIsMissing() override { return outputMissing; }
  void writeOutput(std::string_view bytes) override {
    if (refuseWrites) throw platform::SystemError("write", writeRefusal);
    if (memoryRunsOut) throw std::bad_alloc();
    output += bytes;
  }
  void writeErrorLine(std::string_view line) override {
    errors += line;
    errors += '\n';
  }
  std::optional<std::string> readInputLine(const platform::StopCheck&) override {
    if (inputLines.empty()) return std::nullopt;
    std::string line = inputLines.front();
    inputLines.pop_front();
    return line;
  }
};

}  // namespace torvelin::testing
