#pragma once
// The program's display, chosen when the program is linked: the terminal or
// plain text for torvelin, the window for torvelin-vga. The rest of the
// program is the same for both.

#include <memory>

#include "command_line/program_options.h"
#include "console/console.h"
#include "console/page_sink.h"
#include "platform/platform.h"
#include "vocabulary/refusal.h"

namespace torvelin {

// Who the program is: the name its own messages begin with, and what its
// usage says of its screen and its keys.
const ProgramIdentity& programIdentity();

// Makes sure the report can be shown, before anything is made, shown or
// logged. Throws Refusal where it cannot.
void claimDisplay();

// The pages the display keeps of every run, whatever the command line asks
// for: the browser page offers each one; the other displays keep none.
PageSink* pagesKeptByDisplay();

// The console the report is shown on. `pages`, where given, receives the
// pages shown.
std::unique_ptr<Console> openConsole(platform::Platform& system, PageSink* pages);

}  // namespace torvelin
