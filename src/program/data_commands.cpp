#include "program/data_commands.h"

#include <string>

#include "data/data_output.h"
#include "log/report_log.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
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

void writeRecords(const ProgramOptions& options, platform::Platform& system) {
  std::vector<CurrentRecord> records;
  try {
    TrackRecordReader reader(system.files());
    records = readCurrentRecords(reader);
  } catch (const TrackRecordsFailure& failure) {
    throw Refusal(recordFilePath(failure.track()) + ": " + std::string(failure.message()));
  }
  writeStandardOutput(system.streams(), recordsOutput(records, options.format));
}

void writeHistory(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                  MessageSink& messages) {
  RecordHistory history;
  try {
    history = readRecordHistory(system.files());
  } catch (const platform::SystemError& refusal) {
    throw Refusal("cannot read " + std::string(reportLogName) + ": " +
                  std::string(whyRefused(refusal.kind(), "no such file")));
  } catch (const HistoryTooLong& refusal) {
    throw Refusal(std::string(reportLogName) + ": " + refusal.what());
  }
  if (charts != nullptr) {
    charts->draw(history);
  } else {
    writeStandardOutput(system.streams(), historyOutput(history, options.format));
  }
  if (history.skippedLines > 0) {
    const std::uint64_t count = history.skippedLines;
    messages.complain(std::to_string(count) + (count == 1 ? " line" : " lines") + " of " +
                      std::string(reportLogName) + " skipped: not part of a report");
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
