#pragma once
// The report grammar: which of the log's lines make reports, which section
// of a report a line stands in, and the date and time each row takes. The
// rows themselves come read by the stage in front of it (log/log_rows.h).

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
  std::string_view date;  // MM-DD-YYYY, as in the dated header over the row's section
  std::string_view time;  // HH:MM:SS as written, 24:00:00 included
  SectionKind section;
  int position;            // 1 to 16, the track's place in the table
  std::string_view driver;  // trimmed of the spaces around it
  std::string_view mph;     // the printed speed: "-" for a negative one, then the digits
};

// Where the rows go, in the log's order, and where reports and sections
// begin.
struct LoggedRowSink {
  std::function<void(const LoggedRow&)> row;
  // The start of each section, before its rows, with the date and time its
  // rows take: each section's dates are known also in reports where none
  // of its rows is given (RowsGiven::changed).
  std::function<void(SectionKind section, std::string_view date, std::string_view time)> sectionBegins =
      [](auto, auto, auto) {};
  // The start of each report, with the date and time of its first header,
  // before its first section's sectionBegins.
  std::function<void(std::string_view date, std::string_view time)> reportBegins = [](auto, auto) {};
};

// Recognises reports in the log's lines, one line at a time. A report
// begins at its line of asterisks, or at its first header where that line
// is missing; it ends where the next one begins, or after its closing
// banner. Inside it, a line that is no part of it (a note, a blank line
// among the rows, a row the stage in front would not take) is skipped
// alone and counted. Each section's rows take the date and time of its own
// dated header, or of the one before where it has none. Pure.
class LogReportGrammar {
 public:
  explicit LogReportGrammar(LoggedRowSink sink) : sink_(std::move(sink)) {}

  // The section (an index into reportSections) whose rows the next line
  // may be; none outside a section's rows.
  std::optional<std::size_t> rowsSection() const {
    if (expect_ != Expect::rows || (pending_ == Pending::asterisks && section_ + 1 == reportSections.size())) {
      return std::nullopt;
    }
    return section_;
  }
  // Counts the sections begun, so that the stage in front can tell a new
  // section from the one it read the last line of.
  std::uint64_t sectionsBegun() const { return sectionsBegun_; }
  // Whether nothing stands between the section's header and the next line
  // but the blank line after it.
  bool atSectionStart() const { return expect_ == Expect::rows && sectionStart_ && pending_ == Pending::nothing; }

  // A row of the section under way, at the track's place `position`.
  void row(int position, const RowFields& fields) {
    rowsTaken();
    sink_.row(LoggedRow{date_, time_, reportSections[section_].kind, position, fields.driver, fields.mph});
  }
  // Rows of the section under way taken by the stage in front and not
  // given again, since they are the same as the last at their places.
  void rowsTaken() {
    if (pending_ != Pending::nothing) dropPending();
    sectionStart_ = false;
    blankDue_ = false;
  }
  // A line that is no row, without its line end.
  void line(std::string_view text);
  // A line too long to be any report's, of which only its last bytes were
  // kept: they may be the line of asterisks that begins a report.
  void overlongLine(std::string_view tail);
  // After the last line: what is still held counts as skipped.
  void end();

  std::uint64_t skippedLines() const { return skipped_; }

 private:
  enum class Expect {
    reportStart,
    firstHeader,  // after a line of asterisks outside a report
    rows,         // in a section, from its header on
    banner,
    blankAfterBanner,
  };
  // A line taken on trust until the next line shows whether it is part of
  // the report: a line of asterisks (the next report's first line, or the
  // closing one before the banner), a dash line (before a section's header).
  enum class Pending { nothing, asterisks, dashes };

  struct Line;
  void take(const Line& line);
  void lookAfresh(const Line& line);
  void beginSection(const Line& header, bool beginsReport = false);
  void takeInRows(const Line& line);
  void dropPending();
  void skip() { ++skipped_; }

  LoggedRowSink sink_;
  Expect expect_ = Expect::reportStart;
  Pending pending_ = Pending::nothing;
  std::size_t section_ = 0;  // index into reportSections
  bool sectionStart_ = false;
  bool blankDue_ = false;  // the blank line after a section's header
  std::uint64_t sectionsBegun_ = 0;
  int bannerLine_ = 0;
  std::string date_;
  std::string time_;
  std::uint64_t skipped_ = 0;
};

}  // namespace torvelin
