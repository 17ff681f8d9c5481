#pragma once
// --records and --history: the records and their history written to the
// standard output, without the report's screen and without writing to the
// game's directory.

#include <functional>
#include <string_view>

#include "command_line/program_options.h"
#include "platform/platform.h"
#include "program/history_charts.h"

namespace torvelin {

// Writes one line, after the program's name, on standard error.
using Complaint = std::function<void(std::string_view)>;

// Runs the action `options` asks for in the current directory and gives the
// exit status: 0 done, 1 when a file cannot be read or the output written.
// `charts`, where given, draws the history instead of the listing.
int runDataCommand(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                   const Complaint& complain);

}  // namespace torvelin
