// Torvelin: run in the game's directory, it reports the lap records of every
// track to the screen and appends the same report to torvelin.txt.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "command_line/program_options.h"

#include "output/failure_stop.h"
#include "output/plain_console.h"
#include "output/report_channels.h"
#include "output/report_log.h"
#include "output/terminal_console.h"
#include "platform/posix_clock.h"
#include "platform/posix_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/signal_watch.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "report/run_failure.h"

namespace {

using namespace torvelin;

std::unique_ptr<Console> openConsole(platform::StandardStreams& streams,
                                     std::optional<platform::SignalWatch>& plainSignals) {
  if (!streams.outputIsTerminal()) {
    try {
      plainSignals.emplace();
    } catch (const platform::SystemError&) {
      // No watch to be had: the signals keep their ordinary effect.
      return std::make_unique<PlainConsole>(streams);
    }
    return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, &*plainSignals);
  }
  try {
    return makeTerminalConsole(streams);
  } catch (const platform::SystemError&) {
    // The terminal would not be set up: the run says so at its first
    // screen step, in plain text.
    return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Unavailable);
  }
}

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
  platform::PosixFileSystem files;
  platform::PosixClock clock;
  ReportLog log{files};
  TrackRecordReader records{files};
};

// Text of the program's own, outside the report: --help, --version and the
// refusals. Written whole; a standard output that cannot take it is an error.
int showAndEnd(std::FILE* stream, std::string_view text, int status) {
  std::fwrite(text.data(), 1, text.size(), stream);
  if (std::fflush(stream) != 0) return 1;
  return status;
}

// Acts on the command line before anything is opened or shown: gives the exit
// status when the program ends here, nothing when the report is to run.
std::optional<int> actOnCommandLine(int argc, char** argv, platform::FileSystem& files) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ProgramOptions options;
  try {
    options = parseProgramOptions(arguments);
  } catch (const UsageError& refusal) {
    return showAndEnd(stderr, std::string(refusal.what()) + "\n", 2);
  }
  if (options.action == ProgramAction::Help) return showAndEnd(stdout, usageText(), 0);
  if (options.action == ProgramAction::Version) return showAndEnd(stdout, versionText(), 0);
  if (options.directory) {
    try {
      files.changeDirectory(*options.directory);
    } catch (const platform::SystemError& refusal) {
      showAndEnd(stderr, "torvelin: cannot enter directory '" + *options.directory + "': " +
                             std::strerror(refusal.error()) + "\n", 1);
      return 1;
    }
  }
  return std::nullopt;
}

void endAsSignalExpects(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

int main(int argc, char** argv) {
  {
    platform::PosixFileSystem files;
    if (const std::optional<int> status = actOnCommandLine(argc, argv, files)) return *status;
  }
  // A closed pipe on standard output is a device error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  platform::PosixStandardStreams streams;

  std::unique_ptr<WorkingStorage> storage;
  std::optional<platform::SignalWatch> plainSignals;  // outlives the console that uses it
  std::unique_ptr<Console> console;
  if (workingStorageAvailable()) {
    storage.reset(new (std::nothrow) WorkingStorage);
    if (storage) {
      try {
        console = openConsole(streams, plainSignals);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  if (!console) {
    try {
      streams.writeOutput("\r\n");
      streams.writeOutput(message::outOfMemory);
      streams.writeOutput("\r\n");
    } catch (...) {
    }
    return 0;
  }

  ReportChannels output(storage->log, *console);
  const RunEnding ending = runWithFailureStop(
      {output, *console, storage->log, storage->records, storage->clock});
  if (ending.signalNumber) endAsSignalExpects(*ending.signalNumber);
  return 0;
}
