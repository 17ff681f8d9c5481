#pragma once
// What the command line asks of the program. Without arguments it asks for
// the report in the current directory.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace torvelin {

enum class ProgramAction { Report, Help, Version };

struct ProgramOptions {
  ProgramAction action = ProgramAction::Report;
  // Where to run, as if started there.
  std::optional<std::string> directory;
  // Where to save each page as an image, besides showing it.
  std::optional<std::string> savePagesDirectory;
};

// A command line the program refuses. The message is the whole line to show
// on standard error: it names the offending argument and points to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `arguments` are the program's arguments without the program's own name.
// Throws UsageError for anything it does not know.
ProgramOptions parseProgramOptions(std::span<const std::string_view> arguments);

// The text of --help and of --version, each ending in a line end.
std::string_view usageText();
std::string versionText();

}  // namespace torvelin
