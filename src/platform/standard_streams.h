#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvelin::platform {

// The program's standard input and output, as the console needs them when
// one of them is not the terminal.
// What a wait for input watches besides the input: whenever
// `wakeDescriptor` is readable, `onWake` runs; it takes what woke it and may
// throw to end the wait.
struct InputWake {
  int wakeDescriptor = -1;
  std::function<void()> onWake;
};

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  virtual bool inputIsTerminal() const = 0;
  virtual bool outputIsTerminal() const = 0;
  // Writes every byte or throws SystemError.
  virtual void writeOutput(std::string_view bytes) = 0;
  // One line of the standard input without its line end (LF, or CR LF); a
  // last line without a line end counts. Empty when the input has ended.
  virtual std::optional<std::string> readInputLine(const InputWake& wake) = 0;
};

}  // namespace torvelin::platform
