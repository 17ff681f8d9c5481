#pragma once
// --watch as every program runs it: the program's own display, or its text
// where it has none, over the platform's folder watch.

#include "console/page_sink.h"
#include "program/program_parts.h"

namespace torvelin {

// Runs the watch until a key or a request ends it, then gives the display
// back, tells the pages that could not be saved and, after a request to end
// the program, ends it that way. Gives the exit status: 0, or 1 where a page
// could not be saved or standard output refused the report's text. Throws
// Refusal where the display cannot be had.
int runLiveWatch(ProgramParts& program, SavedPages* savedPages, bool logs);

}  // namespace torvelin
