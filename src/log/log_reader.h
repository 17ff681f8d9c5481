#pragma once
// Reading torvelin.txt back: every report row the log channel wrote, with the
// date and time of its report, and a count of the lines that belong to no
// report. The log is read as a stream, so memory stays the same whatever its
// size: its bytes are cut into lines, the rows read out of them (log_rows.h)
// and the reports recognised (log_grammar.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "log/log_grammar.h"
#include "log/log_rows.h"
#include "platform/file_system.h"

namespace torvelin {

// Cuts a byte stream into lines at each line feed, dropping the carriage
// return before it, and hands each to the row reader. The bytes after the
// last line feed are a line too, unless they are only end-of-file marks
// (Ctrl-Z) that an editor left. A line longer than any row can be is
// skipped unseen, so memory stays bounded.
class LogLineSplitter {
 public:
  explicit LogLineSplitter(LogRowReader& rows) : rows_(rows) {}
  void bytes(std::string_view chunk);
  void end();

  // Longer than the longest row: a name of the longest text a record line
  // holds, the padding and the longest tail.
  static constexpr std::size_t longestLine = 65'536;

 private:
  void finishLine(std::string_view text);

  LogRowReader& rows_;
  std::string partial_;
  bool overlongPartial_ = false;
};

// The log's bytes in, in pieces of any size; the sink given the rows.
class LogReader {
 public:
  explicit LogReader(LoggedRowSink sink, RowsGiven given = RowsGiven::all)
      : grammar_(std::move(sink)), rows_(grammar_, given), splitter_(rows_) {}
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  void bytes(std::string_view chunk) { splitter_.bytes(chunk); }
  // After the last bytes.
  void end() { splitter_.end(); }
  std::uint64_t skippedLines() const { return grammar_.skippedLines(); }

 private:
  LogReportGrammar grammar_;
  LogRowReader rows_;
  LogLineSplitter splitter_;
};

struct LogReading {
  std::uint64_t skippedLines = 0;
};

// Reads "torvelin.txt" in the current directory (its name matched ignoring
// case, as the log channel does) to its end. Throws platform::SystemError
// when it cannot be opened or read.
LogReading readReportLog(platform::FileSystem& files, const LoggedRowSink& sink, RowsGiven given = RowsGiven::all);

}  // namespace torvelin
