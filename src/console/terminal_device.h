#pragma once
// The console's device on the terminal the system has, of either kind.

#include <memory>

#include "console/console_device.h"
#include "platform/terminal.h"

namespace torvelin {

std::unique_ptr<ConsoleDevice> makeTerminalDevice(platform::Terminal terminal);

}  // namespace torvelin
