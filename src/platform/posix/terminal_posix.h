#pragma once

#include <memory>

#include "character_set_posix.h"
#include "stop_requests_posix.h"
#include "platform/byte_terminal.h"
#include "terminal_session_posix.h"

namespace torvelin::platform {

// The terminal on standard output, with standard input as its keyboard when
// that is a terminal too. Standard input is only ever read after poll says
// it has bytes, so it is never switched to non-blocking.
class PosixTerminal final : public ByteTerminal {
 public:
  PosixTerminal(bool inputIsTerminal, SignalWatch& signals);

  bool hasKeyboard() const override { return keyboard_ >= 0; }
  bool hasTrueColour() const override { return trueColour_; }
  TerminalExtent extent() const override;
  const CharacterSet& characterSet() const override { return characters_; }
  KeySequences keySequences() const override;
  void write(std::string_view frame) override;
  std::string readBytes(std::optional<std::chrono::milliseconds> timeout) override;
  std::chrono::milliseconds now() const override;
  StopRequests takeStopRequests() override { return signals_.take(); }
  void suspend() override;
  void close() override { session_.leave(); }

 private:
  int keyboard_;
  int display_;
  bool trueColour_;
  LocaleCharacterSet characters_;
  SignalWatch& signals_;
  TerminalSession session_;
};

}  // namespace torvelin::platform
