#pragma once
// What the command line asks of the program. Without arguments it asks for
// the report in the current directory.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/data_format.h"

namespace torvelin {

// Report: the report itself. Watch: the report shown live, read again
// each time the record files change. Explain: what a failure's address
// stands for. Records: the current records on standard output. History: the
// record progression read from the log. League: several players' records
// side by side.
enum class ProgramAction { Report, Help, Version, Explain, Records, History, Watch, League };

// Who the command line speaks for: each program's composition gives its own.
// The usage, the refusals and the version line begin with `name`; `shownAs`
// ends the usage's first paragraph, from "shows the" on, with where and how
// the report is shown; `keys` are the usage's lines under "Keys:".
struct ProgramIdentity {
  std::string_view name;
  std::string_view shownAs;
  std::string_view keys;
};

struct ProgramOptions {
  ProgramAction action = ProgramAction::Report;
  // Where to run, as if started there.
  std::optional<std::string> directory;
  // The one argument that is no option: where to run, when it is a
  // directory (a folder dropped on the program); refused otherwise.
  std::optional<std::string> directoryOperand;
  // Where to save each page as an image, besides showing it.
  std::optional<std::string> savePagesDirectory;
  // The failure address to explain, as given: it is checked against the
  // addresses there are where it is explained.
  std::optional<std::string> explainAddress;
  // The form of --records and --history.
  DataFormat format = DataFormat::text;
  // Where --history draws its charts, instead of writing its rows.
  std::optional<std::string> chartDirectory;
  // With --watch: nothing appended to the log (--no-log).
  bool noLog = false;
  // With --league: the players' game folders and zips, or one folder of
  // them, as given.
  std::vector<std::string> leagueSources;
};

// A command line the program refuses. The message is the whole line to show
// on standard error: it names the offending argument and points to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The refusal of an argument that is no option and not wanted.
UsageError unexpectedArgument(const ProgramIdentity& program, std::string_view argument);

// `arguments` are the program's arguments without the program's own name.
// Throws UsageError, in `program`'s name, for anything it does not know.
ProgramOptions parseProgramOptions(const ProgramIdentity& program, std::span<const std::string_view> arguments);

// `text`, its lines ended by LF, with the line ends of the system's own
// texts: CR LF on Windows, LF elsewhere. For text meant to be read.
std::string withSystemLineEnds(std::string text);

// The text of --help and of --version, each ending in a line end: CR LF on
// Windows, LF elsewhere.
std::string usageText(const ProgramIdentity& program);
std::string versionText(const ProgramIdentity& program);

}  // namespace torvelin
