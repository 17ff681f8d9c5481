#include "program/run_wrap_up.h"

namespace torvelin {
namespace {

constexpr int refusedStatus = 1;

}  // namespace

int wrapUpRun(ProgramParts& program, const RunWrapUp& end) {
  if (end.outputRefused) program.messages().complain(outputRefusal);
  const bool pagesFailed = end.savedPages != nullptr && end.savedPages->failed();
  if (pagesFailed) program.messages().complain(end.savedPages->fault());
  if (end.savedPages != nullptr && !end.savedPages->notice().empty()) {
    program.messages().complain(end.savedPages->notice());
  }
  if (end.termination) {
    end.releaseDisplay();
    program.system().endProcess(*end.termination);
  }
  return pagesFailed || end.outputRefused ? refusedStatus : 0;
}

}  // namespace torvelin
