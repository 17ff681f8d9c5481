#include "program/run_program.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "command_line/build_features.h"
#include "log/report_log.h"
#include "platform/system_error.h"
#include "program/data_commands.h"
#include "program/failure_stop.h"
#include "program/failure_words.h"
#include "program/league_command.h"
#include "program/live_watch.h"
#include "program/printing_actions.h"
#include "program/read_command_line.h"
#include "program/run_preparation.h"
#include "program/run_wrap_up.h"
#include "records/track_record_file.h"
#include "vocabulary/refusal.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

constexpr int refusedStatus = 1;
constexpr std::string_view outOfMemoryWords =
    "memory ran out: close other programs, or run it where there is more memory";
constexpr int usageErrorStatus = 2;

// A complete run's heap use peaks well below this (measured: under 200 KiB);
// making sure it can be had before anything is shown turns a machine short of
// memory into one clear message instead of a failure half-way through.
constexpr std::size_t workingStorageBytes = 512 * 1024;

// The allocation function called itself: a compiler may leave out a
// new-expression whose storage is never used, and the probe with it.
bool workingStorageAvailable() {
  void* const probe = ::operator new(workingStorageBytes, std::nothrow);
  const bool available = probe != nullptr;
  ::operator delete(probe);
  return available;
}

// Everything a run holds, taken in one piece before the run starts.
struct WorkingStorage {
  explicit WorkingStorage(platform::FileSystem& files) : log(files), records(files) {}
  ReportLog log;
  TrackRecordReader records;
};

// Where the player reads the messages, the failure once more, in a form to
// act on: what failed, and how to learn what to check; on a terminal, the
// gist of what to check too, where a program that shows its messages itself
// shows the whole entry beside them. After its words, which a key ended, it
// need not be kept in view again.
void tellFailure(const RunEnding& ending, ProgramParts& program) {
  if (!program.messagesReadAsTold()) return;
  const std::string line = program.system().streams().errorIsTerminal()
                               ? failureHintLineWithGist(program.identity().name, *ending.failure, program.guideWords())
                               : failureHintLine(program.identity().name, *ending.failure);
  if (ending.failureWordsShown) {
    program.messages().complainSeen(line);
  } else {
    program.messages().complain(line);
  }
}

// The report on the program's console; `savedPages`, where given, are the
// pages --save-pages asked for.
int showReport(ProgramParts& program, SavedPages* savedPages) {
  platform::Platform& system = program.system();
  PageSink* const shownPages = savedPages != nullptr ? savedPages : program.pagesKeptByDisplay();
  std::unique_ptr<WorkingStorage> storage;
  std::unique_ptr<Console> console;
  if (workingStorageAvailable()) {
    storage.reset(new (std::nothrow) WorkingStorage(system.files()));
    if (storage) {
      try {
        console = program.openConsole(shownPages);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  if (!console) {
    try {
      system.streams().writeOutput("\r\n");
      system.streams().writeOutput(message::outOfMemory);
      system.streams().writeOutput("\r\n");
    } catch (...) {
    }
    return 0;
  }

  storage->log.setStopCheck([&console] { console->checkKeyboard(); });
  RunParts parts{*console, storage->log, storage->records, system.clock(), shownPages};
  std::string failedPathShown;
  if (program.showsFailureWords()) {
    parts.failureWords = [&program, &storage, &failedPathShown](const StoppedBy& failure) {
      const FailureScene scene = sceneOfFailure(program.identity().name, program.guideWords(), failure,
                                                program.system().files(), storage->log.created());
      failedPathShown = scene.path;
      return failureWordsScreen(scene);
    };
  }
  const RunEnding ending = runWithFailureStop(parts);
  program.reportEnded(ending);
  // The display has been given back: a failure and a page that could not be
  // saved can be told now. Standard output that refused the report was the
  // display itself, so that failure was never shown: it is a write error,
  // as for every other command.
  const bool outputRefused = console->displayRefused();
  if (!outputRefused && ending.failure) {
    tellFailure(ending, program);
    // A name the screen could not draw whole is told whole where it can be
    // read: on standard error, or in the box of a program started from the
    // desktop.
    if (ending.failureWordsShown && !screenDrawsWhole(failedPathShown)) {
      program.messages().complain(std::string(ending.failure->message) + ": " + failedPathShown);
    }
  }
  return wrapUpRun(program, {outputRefused, savedPages, ending.termination, [&console] { console.reset(); }});
}

// --records and --history print their listing, and a window program started
// from the desktop has nowhere to print it: a usage error, told in a box.
void requireStandardOutput(ProgramParts& program, const ProgramOptions& options) {
  const bool printsListing = (options.action == ProgramAction::Records || options.action == ProgramAction::History ||
                              options.action == ProgramAction::League) &&
                             !options.chartDirectory;
  if (!printsListing || !program.system().streams().outputIsMissing()) return;
  const std::string option = options.action == ProgramAction::Records ? "--records"
                             : options.action == ProgramAction::History ? "--history"
                                                                        : "--league";
  // The console program waits in cmd for its text, as the window's does
  // not: the same answer as the README's.
  const std::string console = buildForWindows ? "torvelin.exe" : "torvelin";
  throw UsageError(std::string(program.identity().name) + ": " + option +
                   " needs a console or a file to write to: run " + console + " " + option + " > " +
                   option.substr(2) + ".txt " + (buildForWindows ? "in cmd" : "in a terminal") +
                   ", in the game's folder");
}

// A workbook is bytes that a terminal would show as noise.
void refuseWorkbookToTerminal(ProgramParts& program, const ProgramOptions& options) {
  if (options.format != DataFormat::xlsx || !program.system().streams().outputIsTerminal()) return;
  const std::string name(program.identity().name);
  const std::string option = options.action == ProgramAction::Records ? "--records"
                             : options.action == ProgramAction::History ? "--history"
                                                                        : "--league DIR...";
  const std::string file = options.action == ProgramAction::Records ? "records"
                           : options.action == ProgramAction::History ? "history"
                                                                      : "league";
  throw UsageError(name + ": --format xlsx writes a workbook, which a terminal cannot show: redirect it to a file, " +
                   "such as " + name + " " + option + " --format xlsx > " + file + ".xlsx");
}

int runToTheEnd(ProgramParts& program, std::span<const std::string> arguments) {
  try {
    const ProgramOptions options = readCommandLine(program.identity(), arguments);
    if (onlyPrints(options)) {
      printAskedText(options, program.identity(), program.guideWords(), program.messages());
      return 0;
    }
    requireStandardOutput(program, options);
    refuseWorkbookToTerminal(program, options);
    PreparedRun run = prepareRun(program, options);
    if (options.action == ProgramAction::Records || options.action == ProgramAction::History) {
      runDataCommand(options, program.system(), run.charts.get(), program.messages());
      return 0;
    }
    if (options.action == ProgramAction::League) {
      return runLeague(options, program, run.pages.get(), run.leagueCharts.get());
    }
    if (options.action == ProgramAction::Watch) return runLiveWatch(program, run.pages.get(), !options.noLog);
    return showReport(program, run.pages.get());
  } catch (const UsageError& refusal) {
    program.messages().tellLine(refusal.what());
    return usageErrorStatus;
  } catch (const Refusal& refusal) {
    program.messages().complain(refusal.what());
    return refusedStatus;
  } catch (const OutputReaderGone&) {
    return 0;
  } catch (const std::bad_alloc&) {
    // What held the memory is given back by now: the words fit.
    program.messages().complain(outOfMemoryWords);
    return refusedStatus;
  }
}

}  // namespace

int runProgram(ProgramParts& program, std::span<const std::string> arguments) {
  const int status = runToTheEnd(program, arguments);
  program.messages().keepInView();
  return status;
}

int runProgram(ProgramParts& program, int argc, char** argv) {
  std::vector<std::string> arguments;
  try {
    arguments = platform::programArguments(argc, argv);
  } catch (const platform::SystemError&) {
    program.messages().complain("the command line cannot be read");
    program.messages().keepInView();
    return refusedStatus;
  }
  return runProgram(program, arguments);
}

}  // namespace torvelin
