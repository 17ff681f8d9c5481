#pragma once
// The records and their history in the forms the program writes them:
// text for a person in 80 columns, CSV (RFC 4180) and JSON for other
// programs. Names and lap times are code page 437 in the game's files and
// UTF-8 here. In CSV a text cell that a spreadsheet would take for a
// formula (one that begins with =, +, -, @, a tab or a carriage return)
// begins with ' instead; numbers, text and JSON keep every text as it is.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/current_records.h"
#include "data/record_history.h"
#include "platform/file_system.h"
#include "vocabulary/data_format.h"

namespace torvelin {

// Where a form's text goes, a piece at a time.
using TextOutput = std::function<void(std::string_view)>;

// Whether a CSV begins with the UTF-8 byte-order mark: a spreadsheet reads
// a CSV without one in the system's code page, so a file made for one has
// it; a script's standard output has not.
enum class CsvStart { plain, byteOrderMark };

// The history as text: by section, then track, then the log's order.
void writeHistoryText(const RecordHistory& history, const TextOutput& out);

// The history as CSV or JSON, columns date,time,section,track,driver,mph:
// each change written as the log's rows come, in the log's order, so that
// only the last row of each section and track is held.
class HistoryRowsWriter {
 public:
  HistoryRowsWriter(DataFormat format, CsvStart start, TextOutput out);
  // The writer as the log reader's sink.
  LoggedRowSink sink();
  void add(const LoggedRow& row);
  // After the last row: the rest of the text.
  void finish();

 private:
  DataFormat format_;
  TextOutput out_;
  std::string buffer_;
  ChangedRows changed_;
  bool empty_ = true;
};

// Reads the log in the current directory and writes its history in
// `format`; gives the count of lines skipped. Throws platform::SystemError
// and HistoryTooLong, and what `out` throws.
std::uint64_t writeHistory(platform::FileSystem& files, DataFormat format, CsvStart start, const TextOutput& out);

// Columns section,position,track,driver,lap_time,mph; in report order.
std::string recordsOutput(const std::vector<CurrentRecord>& records, DataFormat format,
                          CsvStart start = CsvStart::plain);

}  // namespace torvelin
