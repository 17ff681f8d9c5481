#pragma once
// The end of a report's run and of a watch alike, once the display is given
// back: what could not be shown or saved is told, and a request to end the
// program ends it the way it expects.

#include <functional>
#include <optional>

#include "platform/stop_requests.h"
#include "console/page_sink.h"
#include "program/program_parts.h"

namespace torvelin {

struct RunWrapUp {
  // Standard output refused the report's text: it was the display itself.
  bool outputRefused = false;
  // The pages --save-pages asked for, where it did.
  const SavedPages* savedPages = nullptr;
  std::optional<platform::TerminationRequest> termination;
  // Lets go of the display, before a termination ends the process.
  std::function<void()> releaseDisplay = [] {};
};

// Tells standard output's refusal, then the pages' fault and notice; ends
// the process after a termination. Gives the exit status: 1 where the text
// or a page was refused, 0 otherwise.
int wrapUpRun(ProgramParts& program, const RunWrapUp& end);

}  // namespace torvelin
