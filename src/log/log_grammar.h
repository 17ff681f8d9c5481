#pragma once
// The report grammar: which of the log's lines make reports, which section
// of a report a line stands in, and the date and time each row takes. The
// rows themselves come read by the stage in front of it (log/log_rows.h).

#include <cstddef>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_row_layout.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

// A piece of a line cut at its line feeds, without the carriage returns
// that ended it (CR LF, CR CR LF).
inline std::string_view withoutLineEnd(std::string_view piece) {
  while (piece.ends_with('\r')) piece.remove_suffix(1);
  return piece;
}
// Without the spaces, tabs and carriage returns that an editor or a
// transfer left at a line's end: no line of the writer's ends in one but
// a long name's own line.
inline bool isTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
inline std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isTrailingBlank(text.back())) text.remove_suffix(1);
  return text;
}

// One row as the log shows it. The texts live only for the call they are
// handed to.
struct LoggedRow {
  // MM-DD-YYYY, as in the dated header of the row's own section (the track
  // records take the opponent section's); both empty where that header is
  // missing or is no date: the row is undated.
  std::string_view date;
  std::string_view time;  // HH:MM:SS as written, 24:00:00 included
  SectionKind section;
  int position;            // 1 to 16, the track's place in the table
  std::string_view driver;  // trimmed of the spaces around it
  std::string_view mph;     // the printed speed: "-" for a negative one, then the digits
};

// Two rows or more of one track in one section of a report, as rows pasted
// into the log leave them.
struct RowsOfOneTrack {
  std::uint64_t report;    // the report's place in the log, from 1
  std::string date, time;  // its first header's; empty where undated
  SectionKind section;
  int position;
  std::uint64_t rows;  // how many
  // Which one the section takes: the one row they all are, the one that
  // stands at the track's place in the writer's order while the others do
  // not, or none, where they differ and nothing tells which is the
  // report's own.
  enum class Taken { same, atItsPlace, none } taken;
};

// Where the rows go, in the log's order, and where reports and sections
// begin.
// Where a reader of the log reads it twice (the charts of a long log): the
// log changed between the two readings, the second not finding what the
// first did.
class LogChangedWhileRead : public std::runtime_error {
 public:
  LogChangedWhileRead() : std::runtime_error("changed while it was read: run the command again") {}
};

struct LoggedRowSink {
  std::function<void(const LoggedRow&)> row;
  // The start of each section, before its rows, with the date and time its
  // rows take: each section's dates are known also in reports where none
  // of its rows is given (RowsGiven::changed).
  std::function<void(SectionKind section, std::string_view date, std::string_view time)> sectionBegins =
      [](auto, auto, auto) {};
  // The start of each report, with the date and time of its first header,
  // before its first section's sectionBegins; both empty where that header
  // is missing or is no date.
  std::function<void(std::string_view date, std::string_view time)> reportBegins = [](auto, auto) {};
};

// Recognises reports in the log's lines, one line at a time. A report
// begins at its line of asterisks, or at its first header where that line
// is missing; it ends where the next one begins, or after its closing
// banner. Inside it, a line that is no part of it (a note, a blank line
// among the rows, a row the stage in front would not take) is skipped
// alone and counted. Each section's rows take the date and time of its own
// dated header, or of the one before where it has none. A header whose date
// or time is none is skipped alone, and a header deleted costs nothing:
// the section's rows are kept, undated. Pure.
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
  // The section whose rows may begin at the next line though its header is
  // missing: the first after a line of asterisks outside a report, the next
  // after a dash line (a blank line between them allowed); none elsewhere.
  std::optional<std::size_t> headerlessSection() const {
    if (expect_ == Expect::firstHeader) return 0;
    if (expect_ == Expect::rows && pending_ == Pending::dashes && section_ < lastSectionIndex) return section_ + 1;
    return std::nullopt;
  }
  // The first row of the headerless section came: the section begins there,
  // undated where its header would have held the date.
  void beginHeaderlessSection();

  // A row of the section under way, at the track's place `position`. The
  // section's rows reach the sink when it ends, each track's once: a track
  // the section has a row of already is told (rowsOfOneTrack) and the one
  // taken, if any, is the one row they all are or the one at the track's
  // place.
  void row(int position, const RowFields& fields) {
    rowLine();
    hold(position, &fields, false);
  }
  // The same, where the texts of `fields` last until the section ends, or
  // until keepOwnCopy of the track.
  void rowKept(int position, const RowFields& fields) {
    rowLine();
    hold(position, &fields, true);
  }
  // The texts that rowKept's row of the track points to are about to change.
  void keepOwnCopy(int position);
  // A row of the section under way taken by the stage in front and not
  // given, since it is the same as the last at its place.
  void rowTaken(int position) {
    rowLine();
    hold(position, nullptr, false);
  }
  // The rows of tracks 1 to `last`, in order, each taken so, at the
  // section's start.
  void rowsTaken(int last) {
    rowLine();
    // Held only where another row of one of those tracks comes.
    bulkTaken_ = last;
    lastPosition_ = last;
  }
  // Told the place of each row held and not given: one of several rows of
  // its track, which the stage in front must not take for the last row
  // given there.
  void onRowWithheld(std::function<void(std::size_t section, int position)> withheld) {
    withheld_ = std::move(withheld);
  }
  // A line that is no row, without its line end.
  void line(std::string_view text);
  // A line too long to be any report's, of which only its last bytes were
  // kept: they may be the line of asterisks that begins a report.
  void overlongLine(std::string_view tail);
  // After the last line: what is still held counts as skipped.
  void end();

  std::uint64_t skippedLines() const { return skipped_; }
  // Each track with two rows or more in one section, the first few, and
  // how many in all.
  const std::vector<RowsOfOneTrack>& rowsOfOneTrack() const { return rowsOfOneTrack_; }
  std::uint64_t rowsOfOneTrackCount() const { return rowsOfOneTrackCount_; }
  static constexpr std::size_t rowsOfOneTrackKept = 20;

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
  void rowLine() {
    if (pending_ != Pending::nothing) dropPending();
    sectionStart_ = false;
    blankDue_ = false;
  }
  void hold(int position, const RowFields* fields, bool kept);
  void giveHeldRows();
  void reportBegins();
  void skip() { ++skipped_; }
  void skipHeldBlank();

  static constexpr std::size_t lastSectionIndex = reportSections.size() - 1;

  LoggedRowSink sink_;
  Expect expect_ = Expect::reportStart;
  Pending pending_ = Pending::nothing;
  std::size_t section_ = 0;  // index into reportSections
  bool sectionStart_ = false;
  bool blankDue_ = false;  // the blank line after a section's header
  // A blank line after the line of asterisks or the dash line pending, held
  // until the next line shows whether a section's header is missing there.
  bool heldBlank_ = false;
  std::uint64_t sectionsBegun_ = 0;
  int bannerLine_ = 0;
  // A track's rows in the section under way: the one to give when it ends.
  struct HeldRow {
    enum class State : std::uint8_t { none, given, taken } state = State::none;  // taken: not to give
    bool atItsPlace = false;  // right after the row of the track before it
    bool differ = false;      // of several rows that are not all the same
    std::uint64_t rows = 0;
    // The row's texts: views into the stage in front's rows where they last
    // until the section ends (rowKept), else into the copies here.
    std::string_view driver, mph;
    std::string driverCopy, mphCopy;
  };
  std::array<HeldRow, trackCount> held_;
  std::vector<int> heldOrder_;  // the tracks whose rows are given, in the order of those rows
  std::uint32_t touched_ = 0;   // bit 1 to 16: the tracks held, given or not
  int lastPosition_ = 0;        // of the section's last row
  int bulkTaken_ = 0;           // tracks 1 to this taken by rowsTaken, in order, not held yet
  std::function<void(std::size_t, int)> withheld_ = [](std::size_t, int) {};
  std::vector<RowsOfOneTrack> rowsOfOneTrack_;
  std::uint64_t rowsOfOneTrackCount_ = 0;
  std::uint64_t reports_ = 0;
  std::string reportDate_, reportTime_;

  std::string date_;  // empty while the section is undated
  std::string time_;
  std::uint64_t skipped_ = 0;
};

}  // namespace torvelin
