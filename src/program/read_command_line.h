#pragma once
// The first step of every program: what its command line asks for.

#include <span>
#include <string>

#include "command_line/program_options.h"

namespace torvelin {

// The options of `arguments`, the program's arguments without its own name,
// in `program`'s name; a directory given alone is where to run, as with -C.
// Throws UsageError for anything the program does not take.
ProgramOptions readCommandLine(const ProgramIdentity& program, std::span<const std::string> arguments);

}  // namespace torvelin
