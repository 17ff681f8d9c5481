#include <memory>

#include "console/owning_console.h"
#include "console/terminal_device.h"

namespace torvelin {
namespace {

// The terminal's devices and the console's view of them; the devices end
// last and give the screen back.
class TerminalParts {
 public:
  explicit TerminalParts(std::unique_ptr<platform::TerminalDevices> devices)
      : devices_(std::move(devices)), device_(devices_->terminal()) {}
  ConsoleDevice& device() { return device_; }
  platform::Printer& printer() { return devices_->printer(); }

 private:
  std::unique_ptr<platform::TerminalDevices> devices_;
  TerminalDevice device_;
};

}  // namespace

std::unique_ptr<Console> makeTerminalConsole(std::unique_ptr<platform::TerminalDevices> devices,
                                             platform::StandardStreams& streams, PageSink* pages) {
  return std::make_unique<OwningConsole<TerminalParts>>(streams, pages, std::move(devices));
}

}  // namespace torvelin
