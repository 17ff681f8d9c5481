#pragma once
// The actions that only print a text and end, before anything is opened or
// shown: --help, --version and --explain.

#include "command_line/program_options.h"
#include "program/message_sink.h"
#include "report/failure_guide.h"

namespace torvelin {

bool onlyPrints(const ProgramOptions& options);

// Prints the text `options` ask for on standard output, the failure guide's
// in `words`. Throws Refusal for
// an --explain text that is no failure address, or an address no failure
// has, and when standard output refuses the text.
void printAskedText(const ProgramOptions& options, const ProgramIdentity& program, const GuideWords& words,
                    MessageSink& messages);

}  // namespace torvelin
