#include "program/data_commands.h"

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "command_line/build_features.h"
#include "data/data_output.h"
#include "log/log_reader.h"
#include "log/report_log.h"
#include "platform/named_temporary_file.h"
#include "program/failure_words.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/refusal.h"
#include "workbook/workbook_files.h"

namespace torvelin {
namespace {

// The track's record file as the player names it on this system, whole.
std::string recordFilePath(const TrackEntry& track, const std::string& gameFolder) {
  std::string path(track.directory);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return wholePathIn(gameFolder, path + "/" + std::string(recordFileName));
}

// The log's name as the directory holds it (TORVELIN.TXT from another
// system), as the reader matched it, for the messages.
std::string logNameFound(platform::FileSystem& files) {
  return matchPathIgnoringCase(files, std::string(reportLogName));
}

void writeRecords(const ProgramOptions& options, platform::Platform& system) {
  std::vector<CurrentRecord> records;
  // Named before the reader enters the tracks.
  const std::string gameFolder = currentFolderName(system.files());
  try {
    TrackRecordReader reader(system.files());
    records = readCurrentRecords(reader);
  } catch (const TrackRecordsFailure& failure) {
    throw Refusal(recordFilePath(failure.track(), gameFolder) + ": " + std::string(failure.message()));
  }
  if constexpr (buildWritesWorkbooks) {
    if (options.format == DataFormat::xlsx) {
      writeWorkbook(system, [&records](const std::string& path) { writeRecordsWorkbook(records, path); });
      return;
    }
  }
  writeStandardOutput(system.streams(),
                      forReading(recordsOutput(records, options.format, csvStart(system)), options.format));
}

void listHistory(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                 MessageSink& messages) {
  LogReading reading;
  try {
    if (charts != nullptr) {
      reading = readReportLog(system.files(), charts->rows(), RowsGiven::changed);
      if (const std::optional<LoggedRowSink> again = charts->rowsAgain()) {
        readReportLog(system.files(), *again, RowsGiven::changed);
      }
    } else if (buildWritesWorkbooks && options.format == DataFormat::xlsx) {
      HistoryBuilder builder;
      reading = readReportLog(system.files(), builder.sink(), RowsGiven::changed);
      const RecordHistory history = builder.finish(reading.skippedLines);
      if constexpr (buildWritesWorkbooks) {
        writeWorkbook(system, [&history](const std::string& path) { writeHistoryWorkbook(history, path); });
      }
    } else {
      // Written as it is read: a long log's rows need not wait for its end.
      reading = writeHistory(
          system.files(), options.format, csvStart(system),
          [&system, &options](std::string_view text) {
            // Only Windows' text ends its lines otherwise.
            if (options.format == DataFormat::csv || !buildForWindows) {
              writeStandardOutput(system.streams(), text);
            } else {
              writeStandardOutput(system.streams(), forReading(std::string(text), options.format));
            }
          },
          [&system] { return system.openScratchFile(); });
    }
  } catch (const platform::SystemError& refusal) {
    throw Refusal("cannot read " + logNameFound(system.files()) + ": " +
                  std::string(whyRefused(refusal.kind(), "no such file")));
  } catch (const HistoryTooLong& refusal) {
    throw Refusal(logNameFound(system.files()) + ": " + refusal.what());
  } catch (const LogChangedWhileRead& refusal) {
    throw Refusal(logNameFound(system.files()) + ": " + refusal.what());
  }
  try {
    if (charts != nullptr) charts->draw();
  } catch (const LogChangedWhileRead& refusal) {
    throw Refusal(logNameFound(system.files()) + ": " + refusal.what());
  }
  const std::string logName = logNameFound(system.files());
  for (const RowsOfOneTrack& rows : reading.rowsOfOneTrack) messages.complain(logName + ": " + rowsOfOneTrackText(rows));
  if (const std::uint64_t untold = reading.rowsOfOneTrackCount - reading.rowsOfOneTrack.size(); untold > 0) {
    messages.complain(logName + ": " + std::to_string(untold) + " more tracks with several rows in one section");
  }
  if (const std::uint64_t skipped = reading.skippedLines; skipped > 0) {
    messages.complain(std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of " +
                      logName + " skipped: not part of a report");
  }
}

}  // namespace

// CSV's line ends are CR LF everywhere, as RFC 4180 has them.
std::string forReading(std::string output, DataFormat format) {
  return format == DataFormat::csv ? output : withSystemLineEnds(std::move(output));
}

// A spreadsheet is what opens a CSV on Windows, and it reads one without a
// byte-order mark in the system's code page; a script on a POSIX system
// wants the bytes alone, and a console shows the mark as three odd
// characters.
CsvStart csvStart(platform::Platform& system) {
  return buildForWindows && !system.streams().outputIsTerminal() ? CsvStart::byteOrderMark : CsvStart::plain;
}

void writeWorkbook(platform::Platform& system, const std::function<void(const std::string&)>& write) {
  // The page's build has no workbook: its command line takes no xlsx.
  if constexpr (buildWritesWorkbooks) {
    std::unique_ptr<platform::NamedTemporaryFile> scratch;
    try {
      scratch = platform::makeNamedTemporaryFile("xlsx");
    } catch (const platform::SystemError& refusal) {
      throw Refusal("cannot make the workbook's temporary file: " +
                    std::string(whyRefused(refusal.kind(), "no such folder")));
    }
    try {
      write(scratch->path());
    } catch (const WorkbookFailure& failure) {
      throw Refusal(std::string("cannot write the workbook: ") + failure.what());
    }
    std::ifstream workbook(scratch->path(), std::ios::binary);
    std::array<char, 1 << 16> piece{};
    while (workbook) {
      workbook.read(piece.data(), piece.size());
      const auto count = static_cast<std::size_t>(workbook.gcount());
      if (count > 0) writeStandardOutput(system.streams(), std::string_view(piece.data(), count));
    }
    if (workbook.bad()) throw Refusal("cannot read the workbook back from " + scratch->path());
  }
}

void runDataCommand(const ProgramOptions& options, platform::Platform& system, HistoryCharts* charts,
                    MessageSink& messages) {
  if (options.action == ProgramAction::Records) {
    writeRecords(options, system);
  } else {
    listHistory(options, system, charts, messages);
  }
}

}  // namespace torvelin
