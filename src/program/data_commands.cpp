#include "program/data_commands.h"

#include <string>
#include <utility>

#include "log/data_output.h"
#include "log/report_log.h"
#include "platform/system_error.h"
#include "program/page_saving.h"
#include "records/track_record_file.h"

namespace torvelin {
namespace {

std::string_view whyNotRead(platform::ErrorKind kind) {
  switch (kind) {
    case platform::ErrorKind::missingFile:
    case platform::ErrorKind::missingPath: return "no such file";
    case platform::ErrorKind::refused: return "permission denied";
    default: return platform::errorKindName(kind);
  }
}

// The track's record file as the player names it on this system.
std::string recordFilePath(const TrackEntry& track) {
  std::string path(track.directory);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path + "/records.txt";
}

// Text and JSON end their lines as the system's texts do; CSV's line ends
// are CR LF everywhere, as RFC 4180 has them.
std::string forReading(std::string output, DataFormat format) {
  return format == DataFormat::csv ? output : withSystemLineEnds(std::move(output));
}

bool writeOut(platform::Platform& system, const std::string& text, const Complaint& complain) {
  try {
    system.streams().writeOutput(text);
    return true;
  } catch (const platform::SystemError&) {
    complain("standard output refused the text");
    return false;
  }
}

int writeRecords(const ProgramOptions& options, platform::Platform& system, const Complaint& complain) {
  std::vector<CurrentRecord> records;
  try {
    TrackRecordReader reader(system.files());
    records = readCurrentRecords(reader);
  } catch (const TrackRecordsFailure& failure) {
    complain(recordFilePath(failure.track()) + ": " + std::string(failure.message()));
    return 1;
  }
  return writeOut(system, forReading(recordsOutput(records, options.format), options.format), complain) ? 0 : 1;
}

int writeHistory(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                 const Complaint& complain) {
  RecordHistory history;
  try {
    history = readRecordHistory(system.files());
  } catch (const platform::SystemError& refusal) {
    complain("cannot read " + std::string(reportLogName) + ": " + std::string(whyNotRead(refusal.kind())));
    return 1;
  } catch (const HistoryTooLong& refusal) {
    complain(std::string(reportLogName) + ": " + refusal.what());
    return 1;
  }
  if (charts != nullptr) {
    try {
      charts->draw(history);
    } catch (const PageSavingRefused& refusal) {
      complain(refusal.what());
      return 1;
    }
  } else if (!writeOut(system, forReading(historyOutput(history, options.format), options.format), complain)) {
    return 1;
  }
  if (history.skippedLines > 0) {
    const std::uint64_t count = history.skippedLines;
    complain(std::to_string(count) + (count == 1 ? " line" : " lines") + " of " + std::string(reportLogName) +
             " skipped: not part of a report");
  }
  return 0;
}

}  // namespace

int runDataCommand(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                   const Complaint& complain) {
  return options.action == ProgramAction::Records ? writeRecords(options, system, complain)
                                                  : writeHistory(options, system, charts, complain);
}

}  // namespace torvelin
