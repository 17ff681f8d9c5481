#include "console/terminal_device.h"

#include <utility>

#include "console/byte_terminal_device.h"
#include "console/cell_console_device.h"

namespace torvelin {
namespace {

std::unique_ptr<ConsoleDevice> deviceOn(std::unique_ptr<platform::ByteTerminal> terminal) {
  return std::make_unique<ByteTerminalDevice>(std::move(terminal));
}

std::unique_ptr<ConsoleDevice> deviceOn(std::unique_ptr<platform::CellConsole> console) {
  return std::make_unique<CellConsoleDevice>(std::move(console));
}

}  // namespace

std::unique_ptr<ConsoleDevice> makeTerminalDevice(platform::Terminal terminal) {
  return std::visit([](auto& opened) { return deviceOn(std::move(opened)); }, terminal);
}

}  // namespace torvelin
