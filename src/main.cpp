// Torvelin: run in the game's directory, it reports the lap records of every
// track to the screen and appends the same report to torvelin.txt.

#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "display_choice.h"
#include "output/failure_stop.h"
#include "output/report_channels.h"
#include "output/report_log.h"
#include "platform/posix_clock.h"
#include "platform/posix_file_system.h"
#include "platform/posix_standard_streams.h"
#include "platform/signal_watch.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "report/run_failure.h"
#include "vga/page_files.h"

namespace {

using namespace torvelin;

// Where --save-pages asks the pages to go. The program takes no other
// argument.
std::optional<std::string> savePagesDirectory(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--save-pages") return argv[i + 1];
  }
  return std::nullopt;
}

void writeError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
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

int main(int argc, char** argv) {
  // The pages' directory must take files before anything is shown or logged.
  vga::DiskImageFileWriter imageFiles;
  std::unique_ptr<vga::PageFiles> pages;
  if (const std::optional<std::string> directory = savePagesDirectory(argc, argv)) {
    try {
      pages = std::make_unique<vga::PageFiles>(*directory, imageFiles);
    } catch (const vga::PageImageError& refusal) {
      writeError(std::string(programName()) + ": " + refusal.what());
      return 1;
    }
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
        console = openConsole(streams, plainSignals, pages.get());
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
      {output, *console, storage->log, storage->records, storage->clock, pages.get()});
  // The display has been given back: a page that could not be saved can be
  // told now.
  const bool pagesFailed = pages && pages->failed();
  if (pagesFailed) writeError(std::string(programName()) + ": " + pages->fault());
  if (ending.signalNumber) endAsSignalExpects(*ending.signalNumber);
  return pagesFailed ? 1 : 0;
}
