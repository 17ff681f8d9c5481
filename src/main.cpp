// Torvelin: run in the game's directory, it reports the lap records of every
// track to the screen and appends the same report to torvelin.txt.

#include <csignal>
#include <memory>
#include <new>
#include <optional>

#include "output/failure_stop.h"
#include "output/glyph_encoding.h"
#include "output/plain_console.h"
#include "output/report_channels.h"
#include "output/report_log.h"
#include "output/terminal_console.h"
#include "platform/posix_clock.h"
#include "platform/posix_file_system.h"
#include "platform/posix/locale_character_set.h"
#include "platform/posix/terminfo.h"
#include "platform/posix_standard_streams.h"
#include "platform/signal_watch.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "report/run_failure.h"

namespace {

using namespace torvelin;

std::unique_ptr<Console> openConsole(platform::StandardStreams& streams,
                                     std::optional<platform::SignalWatch>& plainSignals) {
  if (!streams.outputIsTerminal() || platform::terminalIsDumb()) {
    // A terminal that cannot place its cursor is written to as a text
    // stream, in its character set.
    std::optional<GlyphEncoding> glyphs;
    if (streams.outputIsTerminal()) {
      try {
        glyphs.emplace(platform::LocaleCharacterSet());
      } catch (const platform::SystemError&) {
        return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Unavailable);
      }
    }
    try {
      plainSignals.emplace();
    } catch (const platform::SystemError&) {
      // No watch to be had: the signals keep their ordinary effect.
      return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, nullptr, std::move(glyphs));
    }
    return std::make_unique<PlainConsole>(streams, PlainConsole::Display::Text, &*plainSignals, std::move(glyphs));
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

void endAsSignalExpects(int signalNumber) {
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

int main() {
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
