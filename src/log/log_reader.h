#pragma once
// Reading torvelin.txt back: every report row the log channel wrote, with the
// date and time of its report, and a count of the lines that belong to no
// report. The log is read as a stream, so memory stays the same whatever its
// size.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

// One row as the log shows it. The texts live only for the call they are
// handed to.
struct LoggedRow {
  std::string_view date;  // MM-DD-YYYY, as in the report's first header
  std::string_view time;  // HH:MM:SS as written, 24:00:00 included
  SectionKind section;
  int position;            // 1 to 16, the track's place in the table
  std::string_view driver;  // trimmed of the spaces around it
  std::string_view mph;     // the printed speed: "-" for a negative one, then the digits
};

// Where the rows go, and the start of each report with its date and time.
struct LoggedRowSink {
  std::function<void(const LoggedRow&)> row;
  std::function<void(std::string_view date, std::string_view time)> reportBegins = [](auto, auto) {};
};

// Which rows the sink is given: all of them, or only those that differ from
// the last row of the same section and track, which is all a history needs
// and spares the time of the rows a log repeats run after run.
enum class RowsGiven { all, changed };

// Recognises reports in the log's lines, one line at a time. A report is
// recognised from its first line on; a line that does not continue it ends
// it (the rows before stay) and is looked at afresh. Pure.
class LogReportParser {
 public:
  explicit LogReportParser(LoggedRowSink sink, RowsGiven given = RowsGiven::all)
      : sink_(std::move(sink)), given_(given) {}

  // When the bytes ahead begin with the sixteen rows a section had the
  // last time it was read whole, each a line of its own, takes them as
  // read and gives their length; otherwise 0. The log's reader offers it
  // the bytes before each line: most of a long log is rows that repeat.
  std::size_t takeRepeatedRows(std::string_view ahead);
  // One line without its line end.
  void line(std::string_view text);
  // A line too long to be any report's, skipped unseen.
  void overlongLine();
  // After the last line: what is still held counts as skipped.
  void end();

  std::uint64_t skippedLines() const { return skipped_; }

 private:
  enum class Expect {
    reportStart,
    firstHeader,
    sectionHeader,
    blankAfterHeader,
    row,
    sectionEnd,
    banner,
    blankAfterBanner,
  };

  void lookAfresh(std::string_view text);
  bool continueReport(std::string_view text);
  bool takeRow(std::string_view text);
  void dropHeld();
  void keepForRepeats(std::string_view text);
  // Hands the row to the sink where it wants it, and moves to the next.
  void give(std::string_view driver, std::string_view mph, bool changed);

  // The last one-line row read for each section and track, and where its
  // driver and speed lie in it: a log repeats most rows run after run, and
  // a row the same as before needs no reading again.
  struct RememberedRow {
    std::string line;
    std::size_t driverAt = 0, driverLength = 0, mphAt = 0, mphLength = 0;
  };

  RememberedRow& rememberedRow() {
    return remembered_[static_cast<std::size_t>(section_) * trackCount + static_cast<std::size_t>(position_ - 1)];
  }

  LoggedRowSink sink_;
  RowsGiven given_;
  std::array<RememberedRow, reportSections.size() * trackCount> remembered_;
  // Each section's sixteen rows as the log last had them, line ends
  // included, when every one of them was a line of its own; and the rows
  // of the section under way as far as read.
  std::array<std::string, reportSections.size()> repeatedRows_;
  std::string rowsSoFar_;
  bool rowsSoFarUsable_ = false;
  Expect expect_ = Expect::reportStart;
  int section_ = 0;   // index into reportSections
  int position_ = 1;  // the track whose row comes next
  int bannerLine_ = 0;
  // Lines taken on trust until the next line shows whether they were part
  // of a report: an opening asterisk line, a dash line, a long name's line.
  std::uint64_t held_ = 0;
  std::string heldName_;
  bool holdsName_ = false;
  std::string date_;
  std::string time_;
  std::uint64_t skipped_ = 0;
};

// Cuts a byte stream into lines at each line feed, dropping the carriage
// return before it, and hands each to the parser. The bytes after the last
// line feed are a line too, unless they are only end-of-file marks (Ctrl-Z)
// that an editor left. A line longer than any row can be is skipped
// unseen, so memory stays bounded.
class LogLineSplitter {
 public:
  explicit LogLineSplitter(LogReportParser& parser) : parser_(parser) {}
  void bytes(std::string_view chunk);
  void end();

  // Longer than the longest row: a name of the longest text a record line
  // holds, the padding and the longest tail.
  static constexpr std::size_t longestLine = 65'536;

 private:
  void finishLine(std::string_view text);

  LogReportParser& parser_;
  std::string partial_;
  bool overlongPartial_ = false;
};

struct LogReading {
  std::uint64_t skippedLines = 0;
};

// Reads "torvelin.txt" in the current directory (its name matched ignoring
// case, as the log channel does) to its end. Throws platform::SystemError
// when it cannot be opened or read.
LogReading readReportLog(platform::FileSystem& files, const LoggedRowSink& sink, RowsGiven given = RowsGiven::all);

}  // namespace torvelin
