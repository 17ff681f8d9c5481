#pragma once

#include <string>

#include "platform/input_lines.h"
#include "platform/standard_streams.h"

namespace torvelin::platform {

class ConsoleControlWatch;

// The standard handles, read and written with ReadFile and WriteFile: no C
// library text mode lies in between to turn a CR LF into CR CR LF. A handle
// is the console when the console takes a mode for it; text for the console
// goes to it as UTF-16 with WriteConsoleW, since the console would read bytes
// in its own code page (437 or 850), not in UTF-8.
//
// A window program has no console, and no standard handles unless they are
// redirected. Started from a console, it writes to that one (its parent's),
// but only once it has something to write: a process attached to a console
// takes that console's Ctrl+C and is ended when its window closes, which
// the report in the program's own window must not be.
class WindowsStandardStreams final : public StandardStreams {
 public:
  WindowsStandardStreams();
  bool inputIsTerminal() const override { return inputIsConsole_; }
  bool outputIsTerminal() const override { return output_.isConsole; }
  bool errorIsTerminal() const override;
  bool outputIsMissing() override;
  void writeOutput(std::string_view bytes) override;
  void writeErrorLine(std::string_view line) override;
  std::optional<std::string> readInputLine(const StopCheck& stopCheck) override;

  // True where standard error goes nowhere: the window program started
  // without a console or a redirection.
  bool errorIsMissing() const;
  // Whether a line has been told on standard error, reached or not.
  bool errorLinesTold() const { return errorLinesTold_; }

  // From now on every read of the input is followed by the stop requests
  // that `watch` recorded meanwhile.
  void wakeWith(const ConsoleControlWatch& watch) { watch_ = &watch; }

 private:
  // Attaches to the parent's console where a standard handle is missing,
  // once; the missing handles then write to it.
  void reachParentConsole() const;

  struct Written {
    void* handle;
    bool isConsole;
  };
  // Writes everything to `to`, as UTF-16 where it is the console.
  static void writeTo(const Written& to, std::string_view bytes);

  void* input_;
  bool inputIsConsole_;
  // The parent's console may take the place of a missing handle at any use.
  mutable Written output_;
  mutable Written error_;
  mutable bool parentConsoleTried_ = false;
  bool errorLinesTold_ = false;
  const ConsoleControlWatch* watch_ = nullptr;
  InputLines lines_;
};

}  // namespace torvelin::platform
