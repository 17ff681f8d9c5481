#include "program/read_command_line.h"

#include <string_view>
#include <vector>

namespace torvelin {

ProgramOptions readCommandLine(const ProgramIdentity& program, std::span<const std::string> arguments) {
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  ProgramOptions options = parseProgramOptions(program, words);
  if (options.directoryOperand) options.directory = options.directoryOperand;
  return options;
}

}  // namespace torvelin
