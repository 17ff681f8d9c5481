#pragma once
// --league: the players' game folders and zips found, each read, ranked and
// written to standard output. Reads, and writes nothing else.

#include "command_line/program_options.h"
#include "platform/platform.h"
#include "program/message_sink.h"

namespace torvelin {

// Throws Refusal, with the words to show, for a folder that is no game, a
// track's folder, a folder of several games beside other folders, and two
// names of the same game; a player whose files cannot be read is told to
// `messages` and ranked without those times.
void runLeague(const ProgramOptions& options, platform::Platform& system, std::string_view programName,
               MessageSink& messages);

}  // namespace torvelin
