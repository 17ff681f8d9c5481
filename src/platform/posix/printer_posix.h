#pragma once

#include <sys/types.h>

#include "platform/printer.h"

namespace torvelin::platform {

// The system's print spooler: one `lpr` started at the first text and fed
// through a pipe; the job is handed in when the printer is closed.
class PosixSpoolerPrinter final : public Printer {
 public:
  PosixSpoolerPrinter() = default;
  ~PosixSpoolerPrinter() override;
  PosixSpoolerPrinter(const PosixSpoolerPrinter&) = delete;
  PosixSpoolerPrinter& operator=(const PosixSpoolerPrinter&) = delete;

  void print(std::string_view bytes) override;

 private:
  void start();
  void finish();

  pid_t spooler_ = -1;
  int pipe_ = -1;
  bool failed_ = false;  // the spooler could not start or stopped taking text
};

}  // namespace torvelin::platform
