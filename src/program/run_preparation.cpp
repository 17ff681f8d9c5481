#include "program/run_preparation.h"

#include <string>

#include "platform/system_error.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

void enterDirectory(ProgramParts& program, const ProgramOptions& options) {
  try {
    program.system().files().changeDirectory(*options.directory);
  } catch (const platform::SystemError& refusal) {
    // An operand that is no directory one could enter is an argument the
    // program does not take; nothing has been created yet.
    if (options.directoryOperand && refusal.kind() != platform::ErrorKind::refused) {
      throw unexpectedArgument(program.identity(), *options.directoryOperand);
    }
    throw Refusal("cannot enter directory '" + *options.directory +
                  "': " + std::string(whyRefused(refusal.kind(), "no such directory")));
  }
}

}  // namespace

PreparedRun prepareRun(ProgramParts& program, const ProgramOptions& options) {
  PreparedRun run;
  // A relative directory for the pages is where the player started, as the
  // shell names it, whatever -C changes into.
  if (options.savePagesDirectory) run.pages = program.savePagesIn(*options.savePagesDirectory);
  if (options.chartDirectory && options.action == ProgramAction::League) {
    run.leagueCharts = program.leagueChartsIn(*options.chartDirectory);
  } else if (options.chartDirectory) {
    run.charts = program.chartsIn(*options.chartDirectory);
  }
  if (options.directory) enterDirectory(program, options);
  // Only the report, the watch and the charts are shown; the other data
  // commands print.
  if (options.action == ProgramAction::Report || options.action == ProgramAction::Watch || run.charts) {
    program.claimDisplay();
  }
  // Made last, so that a run refused for any other reason creates nothing.
  if (run.pages) run.pages->prepare();
  return run;
}

}  // namespace torvelin
