// torvelin-vga's display: the page in a window of its own.

#include <cstdio>
#include <string>

#include "program/display.h"
#include "console/owning_console.h"
#include "console/plain_console.h"
#include "platform/system_error.h"
#include "vga/window_device.h"

namespace torvelin {
namespace {

// The window and the printer; the window ends last and closes.
class WindowParts {
 public:
  WindowParts(platform::StopRequestWatch* requests, std::unique_ptr<platform::Printer> printer)
      : device_(requests), printer_(std::move(printer)) {}
  ConsoleDevice& device() { return device_; }
  platform::Printer& printer() { return *printer_; }

 private:
  vga::WindowDevice device_;
  std::unique_ptr<platform::Printer> printer_;
};

platform::StopRequestWatch* systemRequests(platform::Platform& system) {
  try {
    return &system.watchStopRequests();
  } catch (const platform::SystemError&) {
    // No watch to be had: the system's requests keep their usual effect.
    return nullptr;
  }
}

}  // namespace

std::string_view programName() { return "torvelin-vga"; }

std::unique_ptr<Console> openConsole(platform::Platform& system, PageSink* pages) {
  try {
    return std::make_unique<OwningConsole<WindowParts>>(system.streams(), pages, systemRequests(system),
                                                        system.openPrinter());
  } catch (const vga::WindowError& refusal) {
    // No display to be had: said here, and the run fails at its first screen
    // step as it does without a display.
    std::fputs((std::string(programName()) + ": " + refusal.what() + "\n").c_str(), stderr);
    return std::make_unique<PlainConsole>(system.streams(), PlainConsole::Display::Unavailable, nullptr, pages);
  }
}

}  // namespace torvelin
