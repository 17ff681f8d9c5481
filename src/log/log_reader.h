#pragma once
// Reading torvelin.txt back: every report row the log channel wrote, with the
// date and time of its report, and a count of the lines that belong to no
// report. The log is read as a stream, so memory stays the same whatever its
// size: its bytes are cut into lines, the rows read out of them (log_rows.h)
// and the reports recognised (log_grammar.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_grammar.h"
#include "log/log_rows.h"
#include "platform/file_system.h"

namespace torvelin {

// Cuts a byte stream into lines at each CR LF, the log's line end, and hands
// each to the row reader without it. A line feed without a carriage return
// before it stays in the line for the row reader to judge (a name may hold
// one), unless the line would grow longer than any row can be: then the
// pieces between such line feeds are lines of their own, as in a log whose
// lines all end in LF alone. The bytes after the last line feed are a line
// too, unless they are only end-of-file marks (Ctrl-Z) that an editor
// left. A piece longer than any row can be is skipped unseen but for its
// last bytes, so memory stays bounded.
class LogLineSplitter {
 public:
  explicit LogLineSplitter(LogRowReader& rows) : rows_(rows) {}
  void bytes(std::string_view chunk);
  void end();

  // Longer than the longest row: a name of the longest text a record line
  // holds, the padding and the longest tail.
  static constexpr std::size_t longestLine = 65'536;

 private:
  void piece(std::string_view text);
  void givePiecesJoined();
  void keepTail(std::string_view bytes);
  void giveOverlong();

  LogRowReader& rows_;
  std::string partial_;  // a piece begun in an earlier chunk
  bool overlongPartial_ = false;
  std::string tail_;  // the last bytes of the overlong piece
  // The pieces so far of a line whose line feeds had no carriage return
  // before them, each with its line feed.
  std::string joined_;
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
  const std::vector<RowsOfOneTrack>& rowsOfOneTrack() const { return grammar_.rowsOfOneTrack(); }
  std::uint64_t rowsOfOneTrackCount() const { return grammar_.rowsOfOneTrackCount(); }

 private:
  LogReportGrammar grammar_;
  LogRowReader rows_;
  LogLineSplitter splitter_;
};

struct LogReading {
  std::uint64_t skippedLines = 0;
  // The tracks with two rows or more in one section of a report: the
  // first few, and how many in all.
  std::vector<RowsOfOneTrack> rowsOfOneTrack;
  std::uint64_t rowsOfOneTrackCount = 0;
};

// Reads "torvelin.txt" in the current directory (its name matched ignoring
// case, as the log channel does) to its end. Throws platform::SystemError
// when it cannot be opened or read.
LogReading readReportLog(platform::FileSystem& files, const LoggedRowSink& sink, RowsGiven given = RowsGiven::all);

}  // namespace torvelin
