#pragma once

#include "platform/printer.h"

namespace torvelin::platform {

// The default printer through the print spooler: one RAW document, begun at
// the first text and handed in when the printer is closed, so the bytes
// reach the printer exactly as sent.
class WindowsSpoolerPrinter final : public Printer {
 public:
  WindowsSpoolerPrinter() = default;
  ~WindowsSpoolerPrinter() override;
  WindowsSpoolerPrinter(const WindowsSpoolerPrinter&) = delete;
  WindowsSpoolerPrinter& operator=(const WindowsSpoolerPrinter&) = delete;

  void print(std::string_view bytes) override;

 private:
  void start();
  void finish() noexcept;

  void* printer_ = nullptr;  // the spooler's HANDLE
  bool documentBegun_ = false;
  bool pageBegun_ = false;
  bool failed_ = false;  // no default printer, or it stopped taking text
};

}  // namespace torvelin::platform
