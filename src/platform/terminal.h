#pragma once
// The terminal the screen is shown on, of the one kind the system has: a
// stream of bytes (POSIX) or a buffer of cells (Windows).

#include <memory>
#include <variant>

#include "platform/byte_terminal.h"
#include "platform/cell_console.h"

namespace torvelin::platform {

using Terminal = std::variant<std::unique_ptr<ByteTerminal>, std::unique_ptr<CellConsole>>;

}  // namespace torvelin::platform
