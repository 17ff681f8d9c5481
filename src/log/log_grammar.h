#pragma once
// The report grammar: which of the log's lines make reports, and where in
// them each row stands. The rows themselves come read by the stage in front
// of it (log/log_rows.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "report/report_row_layout.h"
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

// The place of a row in a report.
struct RowPlace {
  std::size_t section;  // index into reportSections
  int position;         // 1 to 16, the track's place in the table
};

// Recognises reports in the log's lines, one line at a time. A report is
// recognised from its first line on; a line that does not continue it ends
// it (the rows before stay) and is looked at afresh. Pure.
class LogReportGrammar {
 public:
  explicit LogReportGrammar(LoggedRowSink sink) : sink_(std::move(sink)) {}

  // Where the report under way has its next row; none where it expects no
  // row.
  std::optional<RowPlace> rowExpected() const {
    if (expect_ != Expect::row) return std::nullopt;
    return RowPlace{section_, position_};
  }
  // The row expected, as the stage in front read it.
  void row(const RowFields& fields) {
    giveRow(fields);
    nextRow();
  }
  // The row expected, the same as the last one at its place: taken, and not
  // given again.
  void repeatedRow() { nextRow(); }
  // A line that is no row, without its line end.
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

  void giveRow(const RowFields& fields);
  void nextRow() {
    if (++position_ > static_cast<int>(trackCount)) expect_ = Expect::sectionEnd;
  }
  void lookAfresh(std::string_view text);
  bool continueReport(std::string_view text);
  void dropHeld();

  LoggedRowSink sink_;
  Expect expect_ = Expect::reportStart;
  std::size_t section_ = 0;  // index into reportSections
  int position_ = 1;         // the track whose row comes next
  int bannerLine_ = 0;
  // Lines taken on trust until the next line shows whether they were part
  // of a report: an opening asterisk line, a dash line.
  std::uint64_t held_ = 0;
  std::string date_;
  std::string time_;
  std::uint64_t skipped_ = 0;
};

}  // namespace torvelin
