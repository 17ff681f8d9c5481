#pragma once
// --league: the players' game folders and zips found, each read, ranked and
// written to standard output. Reads, and writes nothing else.

#include "command_line/program_options.h"
#include "console/page_sink.h"
#include "program/program_parts.h"

namespace torvelin {

// Throws Refusal, with the words to show, for a folder that is no game, a
// track's folder, a folder of several games beside other folders, and two
// names of the same game; a player whose files cannot be read is told to
// the program's messages and ranked without those times. The league in text
// is shown as pages where the program shows them, and written to standard
// output otherwise; `savedPages`, where given, takes the pages either way.
// Gives the exit status.
// `charts`, where given, draws the league's charts instead.
int runLeague(const ProgramOptions& options, ProgramParts& program, SavedPages* savedPages, LeagueCharts* charts);

}  // namespace torvelin
