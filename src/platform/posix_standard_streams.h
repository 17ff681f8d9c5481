#pragma once

#include <string>

#include "platform/standard_streams.h"

namespace torvelin::platform {

class PosixStandardStreams final : public StandardStreams {
 public:
  PosixStandardStreams();
  bool inputIsTerminal() const override { return inputIsTerminal_; }
  bool outputIsTerminal() const override { return outputIsTerminal_; }
  void writeOutput(std::string_view bytes) override;
  std::optional<std::string> readInputLine(const InputWake& wake) override;

 private:
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool inputEnded_ = false;
  std::string pending_;  // read ahead of the line handed out
};

}  // namespace torvelin::platform
