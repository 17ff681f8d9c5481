#pragma once
// --records and --history: the records and their history written to the
// standard output, without the report's screen and without writing to the
// game's directory.

#include <functional>
#include <string>

#include "command_line/program_options.h"
#include "data/data_output.h"
#include "platform/platform.h"
#include "program/history_charts.h"
#include "program/message_sink.h"

namespace torvelin {

// Text and JSON end their lines as the system's texts do; CSV's line ends
// are CR LF everywhere.
std::string forReading(std::string output, DataFormat format);
// Whether a CSV to standard output begins with the byte-order mark.
CsvStart csvStart(platform::Platform& system);

// Writes the workbook that `write` makes in a file of its own, which it is
// given the path of, to standard output. Throws Refusal where it cannot.
void writeWorkbook(platform::Platform& system, const std::function<void(const std::string&)>& write);

// Runs the action `options` asks for in the current directory; lines the
// program skipped are told to `messages`. Throws Refusal when a file cannot
// be read or the output written. `charts`, where given, draws the history
// instead of the listing.
void runDataCommand(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                    MessageSink& messages);

}  // namespace torvelin
