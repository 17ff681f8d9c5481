#pragma once
// The run every program shares, from its command line to its exit status;
// what differs from one program to the next comes in `program`.

#include <span>
#include <string>

#include "program/program_parts.h"

namespace torvelin {

// Reads the command line, prints what only prints, prepares the run and runs
// the report or the data command, telling every refusal; then keeps the
// program's messages in view. Gives the exit status: 0 done, 1 refused, 2 a
// usage error. After a request to end the program, ends it that way.
int runProgram(ProgramParts& program, int argc, char** argv);

// The same for `arguments` already read, without the program's own name.
int runProgram(ProgramParts& program, std::span<const std::string> arguments);

}  // namespace torvelin
