// Torvelin: run in the game's directory, it reports the lap records of every
// track to the screen and appends the same report to torvelin.txt.

#include <memory>
#include <new>

#include "output/failure_stop.h"
#include "output/plain_console.h"
#include "output/report_channels.h"
#include "output/report_log.h"
#include "output/terminal_console.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "vocabulary/run_failure.h"

namespace {

using namespace torvelin;

std::unique_ptr<Console> openConsole(platform::Platform& system) {
  platform::StandardStreams& streams = system.streams();
  if (!streams.outputIsTerminal()) {
    try {
      return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, &system.watchStopRequests());
    } catch (const platform::SystemError&) {
      // No watch to be had: the requests keep their ordinary effect.
      return std::make_unique<PlainConsole>(streams);
    }
  }
  try {
    return makeTerminalConsole(system.openTerminal(), streams);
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
  explicit WorkingStorage(platform::FileSystem& files) : log(files), records(files) {}
  ReportLog log;
  TrackRecordReader records;
};

}  // namespace

int main() {
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();

  std::unique_ptr<WorkingStorage> storage;
  std::unique_ptr<Console> console;
  if (workingStorageAvailable()) {
    storage.reset(new (std::nothrow) WorkingStorage(system->files()));
    if (storage) {
      try {
        console = openConsole(*system);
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

  ReportChannels output(storage->log, *console);
  const RunEnding ending = runWithFailureStop({output, *console, storage->log, storage->records, system->clock()});
  if (ending.termination) {
    console.reset();
    system->endProcess(*ending.termination);
  }
  return 0;
}
