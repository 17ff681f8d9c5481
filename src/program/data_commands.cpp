#include "program/data_commands.h"

#include <string>
#include <utility>

#include "data/data_output.h"
#include "log/log_reader.h"
#include "log/report_log.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

// The track's record file as the player names it on this system.
std::string recordFilePath(const TrackEntry& track) {
  std::string path(track.directory);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path + "/" + std::string(recordFileName);
}

// Text and JSON end their lines as the system's texts do; CSV's line ends
// are CR LF everywhere, as RFC 4180 has them.
std::string forReading(std::string output, DataFormat format) {
  return format == DataFormat::csv ? output : withSystemLineEnds(std::move(output));
}

// The log's name as the directory holds it (TORVELIN.TXT from another
// system), as the reader matched it, for the messages.
std::string logNameFound(platform::FileSystem& files) {
  return matchPathIgnoringCase(files, std::string(reportLogName));
}

void writeRecords(const ProgramOptions& options, platform::Platform& system) {
  std::vector<CurrentRecord> records;
  try {
    TrackRecordReader reader(system.files());
    records = readCurrentRecords(reader);
  } catch (const TrackRecordsFailure& failure) {
    throw Refusal(recordFilePath(failure.track()) + ": " + std::string(failure.message()));
  }
  writeStandardOutput(system.streams(), forReading(recordsOutput(records, options.format), options.format));
}

void writeHistory(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                  MessageSink& messages) {
  RecordHistory history;
  std::uint64_t skippedLines = 0;
  try {
    if (charts != nullptr) {
      skippedLines = readReportLog(system.files(), charts->rows(), RowsGiven::changed).skippedLines;
    } else {
      history = readRecordHistory(system.files());
      skippedLines = history.skippedLines;
    }
  } catch (const platform::SystemError& refusal) {
    throw Refusal("cannot read " + logNameFound(system.files()) + ": " +
                  std::string(whyRefused(refusal.kind(), "no such file")));
  } catch (const HistoryTooLong& refusal) {
    throw Refusal(logNameFound(system.files()) + ": " + refusal.what());
  }
  if (charts != nullptr) {
    charts->draw();
  } else {
    writeStandardOutput(system.streams(), forReading(historyOutput(history, options.format), options.format));
  }
  if (skippedLines > 0) {
    messages.complain(std::to_string(skippedLines) + (skippedLines == 1 ? " line" : " lines") + " of " +
                      logNameFound(system.files()) + " skipped: not part of a report");
  }
}

}  // namespace

void runDataCommand(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                    MessageSink& messages) {
  if (options.action == ProgramAction::Records) {
    writeRecords(options, system);
  } else {
    writeHistory(options, system, charts, messages);
  }
}

}  // namespace torvelin
