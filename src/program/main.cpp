// Torvelin: run in the game's directory, it reports the lap records of every
// track to the screen and appends the same report to torvelin.txt.

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/program_options.h"
#include "program/data_commands.h"
#include "program/display.h"
#include "program/failure_stop.h"
#include "program/history_charts.h"
#include "log/report_log.h"
#include "program/page_saving.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "report/failure_guide.h"
#include "vocabulary/run_failure.h"

namespace {

using namespace torvelin;

// A complete run's heap use peaks well below this (measured: under 200 KiB);
// making sure it can be had before anything is shown turns a machine short of
// memory into one clear message instead of a failure half-way through.
constexpr std::size_t workingStorageBytes = 512 * 1024;

bool workingStorageAvailable() {
  const std::unique_ptr<char[]> probe(new (std::nothrow) char[workingStorageBytes]);
  return probe != nullptr;
}

// Everything a run holds, taken in one piece before the run starts.
struct WorkingStorage {
  explicit WorkingStorage(platform::FileSystem& files) : log(files), records(files) {}
  ReportLog log;
  TrackRecordReader records;
};

// Standard error carries only the command line's own complaints, written
// before anything else is shown, and, told once the display is given back, a
// page that could not be saved and where a terminal shows it, what failed;
// the report never uses it.
// Everything the program told before it ends, for a console window that
// would otherwise close with it.
std::string messagesShown;
// The platform's, as soon as it is made: standard error is written there.
platform::StandardStreams* standardStreams = nullptr;

void writeErrorLine(const std::string& line) {
  messagesShown += line + "\n";
  standardStreams->writeErrorLine(line);
}

void complain(std::string_view what) { writeErrorLine(std::string(programIdentity().name) + ": " + std::string(what)); }

std::string_view whyNotEntered(platform::ErrorKind kind) {
  switch (kind) {
    case platform::ErrorKind::missingFile:
    case platform::ErrorKind::missingPath: return "no such directory";
    case platform::ErrorKind::refused: return "permission denied";
    default: return platform::errorKindName(kind);
  }
}

// The guide's entry for a failure address; none, with the refusal told,
// for a text that is not one or an address no failure has.
std::optional<std::string> explainedAddress(std::string_view text) {
  const std::optional<FailureAddress> address = parseAddress(text);
  if (!address) {
    complain("'" + std::string(text) + "' is not a failure address; one reads SSSS:OOOO, such as 0201:0102");
    return std::nullopt;
  }
  std::optional<std::string> entry = explainAddress(*address);
  if (!entry) complain("no failure has the address " + addressText(*address));
  return entry;
}

// Where standard error is a terminal, the failure once more, in a form to
// act on: what failed, and how to learn what to check.
void tellFailure(const StoppedBy& failure, const platform::StandardStreams& streams) {
  if (!streams.errorIsTerminal()) return;
  std::string line;
  if (!failure.path.empty()) line += failure.path + ": ";
  line += std::string(failure.message) + "; see " + std::string(programIdentity().name) + " --explain " +
          failure.address;
  complain(line);
}

// Acts on the command line before anything is opened or shown: gives the exit
// status when the program ends here, nothing when the report is to run.
// `pages` are set up where the options ask for them.
std::optional<int> actOnCommandLine(const std::vector<std::string>& givenArguments, platform::Platform& system,
                                    std::unique_ptr<SavedPages>& pages) {
  const std::vector<std::string_view> arguments(givenArguments.begin(), givenArguments.end());
  const ProgramIdentity& program = programIdentity();
  ProgramOptions options;
  try {
    options = parseProgramOptions(program, arguments);
  } catch (const UsageError& refusal) {
    writeErrorLine(refusal.what());
    return 2;
  }
  if (options.action == ProgramAction::Help || options.action == ProgramAction::Version ||
      options.action == ProgramAction::Explain) {
    std::string text;
    if (options.action == ProgramAction::Explain) {
      const std::optional<std::string> entry = explainedAddress(*options.explainAddress);
      if (!entry) return 1;
      text = withSystemLineEnds(*entry);
    } else {
      text = options.action == ProgramAction::Help ? usageText(program) : versionText(program);
    }
    try {
      // A window program started from the desktop has nowhere to print: the
      // text is shown as it ends.
      if (!system.streams().outputIsMissing()) system.streams().writeOutput(text);
      messagesShown += text;
    } catch (const platform::SystemError&) {
      complain("standard output refused the text");
      return 1;
    }
    return 0;
  }
  const bool printsData =
      (options.action == ProgramAction::Records || options.action == ProgramAction::History) && !options.chartDirectory;
  if (printsData && system.streams().outputIsMissing()) {
    const std::string option = options.action == ProgramAction::Records ? "--records" : "--history";
    complain(option + " needs a console or a file to write to: run it from cmd, or with > file, such as " +
             std::string(program.name) + " " + option + " > " + option.substr(2) + ".txt");
    return 2;
  }
  // A directory given alone is where to run, as with -C.
  if (options.directoryOperand) options.directory = options.directoryOperand;
  // A relative directory for the pages is where the player started, as the
  // shell names it, whatever -C changes into.
  if (options.savePagesDirectory) {
    try {
      pages = savePagesIn(*options.savePagesDirectory);
    } catch (const PageSavingRefused& refusal) {
      complain(refusal.what());
      return 1;
    }
  }
  std::unique_ptr<HistoryCharts> charts;
  if (options.chartDirectory) {
    try {
      charts = chartsIn(*options.chartDirectory, system);
    } catch (const PageSavingRefused& refusal) {
      complain(refusal.what());
      return 1;
    }
  }
  if (options.directory) {
    try {
      system.files().changeDirectory(*options.directory);
    } catch (const platform::SystemError& refusal) {
      // An operand that is no directory one could enter is an argument the
      // program does not take; nothing has been created yet.
      if (options.directoryOperand && refusal.kind() != platform::ErrorKind::refused) {
        writeErrorLine(unexpectedArgument(program, *options.directoryOperand).what());
        return 2;
      }
      complain("cannot enter directory '" + *options.directory +
               "': " + std::string(whyNotEntered(refusal.kind())));
      return 1;
    }
  }
  // Only the report and the charts are shown; the other data commands print.
  const bool shown = options.action == ProgramAction::Report || charts;
  try {
    if (shown) claimDisplay();
  } catch (const DisplayRefused& refusal) {
    complain(refusal.what());
    return 1;
  }
  // Made last, so that a run refused for any other reason creates nothing.
  if (pages) {
    try {
      pages->prepare();
    } catch (const PageSavingRefused& refusal) {
      complain(refusal.what());
      return 1;
    }
  }
  if (options.action == ProgramAction::Records || options.action == ProgramAction::History) {
    return runDataCommand(options, system, charts.get(), complain);
  }
  return std::nullopt;
}

int runProgram(platform::Platform& platform, int argc, char** argv) {
  platform::Platform* const system = &platform;
  std::vector<std::string> arguments;
  try {
    arguments = platform::programArguments(argc, argv);
  } catch (const platform::SystemError&) {
    complain("the command line cannot be read");
    return 1;
  }
  std::unique_ptr<SavedPages> pages;
  if (const std::optional<int> status = actOnCommandLine(arguments, *system, pages)) return *status;
  PageSink* const shownPages = pages ? pages.get() : pagesKeptByDisplay();

  std::unique_ptr<WorkingStorage> storage;
  std::unique_ptr<Console> console;
  if (workingStorageAvailable()) {
    storage.reset(new (std::nothrow) WorkingStorage(system->files()));
    if (storage) {
      try {
        console = openConsole(*system, shownPages);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  if (!console) {
    try {
      system->streams().writeOutput("\r\n");
      system->streams().writeOutput(message::outOfMemory);
      system->streams().writeOutput("\r\n");
    } catch (...) {
    }
    return 0;
  }

  storage->log.setStopCheck([&console] { console->checkKeyboard(); });
  const RunEnding ending =
      runWithFailureStop({*console, storage->log, storage->records, system->clock(), shownPages});
  // The display has been given back: a failure and a page that could not be
  // saved can be told now.
  if (ending.failure) tellFailure(*ending.failure, system->streams());
  const bool pagesFailed = pages && pages->failed();
  if (pagesFailed) complain(pages->fault());
  if (pages && !pages->notice().empty()) complain(pages->notice());
  if (ending.termination) {
    console.reset();
    system->endProcess(*ending.termination);
  }
  return pagesFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  standardStreams = &system->streams();
  const int status = runProgram(*system, argc, argv);
  system->keepMessagesInView(messagesShown);
  return status;
}
