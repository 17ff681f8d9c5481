#pragma once
// The stage in front of the report grammar that reads its rows: wherever
// the grammar is in a section's rows, the log's lines are read by the row
// layout, and every line that is no row the section takes passes on to the
// grammar. Most of a long log is rows that repeat run after run, so the
// stage keeps what it read: a row the same as before, and a section the
// same as before, need no reading again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/log_grammar.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

// Which rows the sink is given: all of them, or only those that differ from
// the last row of the same section and track, which is all a history needs
// and spares the time of the rows a log repeats run after run.
enum class RowsGiven { all, changed };

// Reads the rows of each section as its writer laid them out, row by row.
// A row is a line of its own or, where its name reaches past the track's
// column, two: the name, then spaces up to that column and the rest. The
// track a row names is its place, so a row deleted, moved or typed twice
// costs only itself. A section takes each track's row once, and a row
// again only straight after itself (a row doubled; once the section has
// all sixteen, only a one-line row); another row of a track it has is
// handed to the grammar to judge (log_grammar.h), and any other line is
// skipped alone. A line that reads as no row is read again as an editor
// may have left it: without the blanks after it, and as a UTF-8 save of
// its code page 437 (cp437FromSavedUtf8).
//
// A line that reads as a whole row may still be a long name that only looks
// like one, so each row waits for the line after it. Where that line is the
// rest of a row, the two lines are one row when the rest is the track the
// writer would write next, or a track at or before the one the first line
// names; otherwise the first line is a row of its own and the second the
// row of an empty name. The writer writes the tracks in order, so only a
// name that looks like the very row deleted before it can pass for a row.
class LogRowReader {
 public:
  LogRowReader(LogReportGrammar& grammar, RowsGiven given) : grammar_(grammar), given_(given) {
    // A row withheld is not the last given at its place: the next row
    // there is read afresh.
    grammar_.onRowWithheld([this](std::size_t section, int position) {
      rememberedAt(section, position).line.clear();
      blockIsCurrent_[section] = false;
    });
  }
  LogRowReader(const LogRowReader&) = delete;
  LogRowReader& operator=(const LogRowReader&) = delete;

  // When the bytes ahead begin with the sixteen rows a section had the
  // last time it was read whole, each a line of its own, takes them as
  // read and gives their length; otherwise 0. The log's reader offers it
  // the bytes before each line.
  std::size_t takeRepeatedRows(std::string_view ahead);
  // One line without its line end (CR LF). `lineFeeds` where it holds line
  // feeds without a carriage return before them: a name may hold one, so a
  // row may read whole across them; where it does not, each piece between
  // them is a line of its own.
  void line(std::string_view text, bool lineFeeds = false);
  // A line too long to be any report's, with its last bytes.
  void overlongLine(std::string_view tail);
  // After the last line.
  void end();

 private:
  // The last one-line row given at a place, and where its fields lie in it.
  struct RememberedRow {
    std::string line;
    std::size_t driverAt = 0, driverLength = 0, mphAt = 0, mphLength = 0;

    void keep(std::string_view text, const RowFields& fields);
    RowFields fields() const;
  };

  // What waits for the next line: a row read from one line, or a line that
  // is no row but may be a long name.
  enum class Waiting { nothing, row, nameLine };

  RememberedRow& rememberedAt(std::size_t section, int position) {
    return remembered_[reportRowIndex(section, position)];
  }
  static std::uint32_t bit(int position) { return std::uint32_t{1} << position; }
  int nextInOrder() const { return lastTrack_ + 1; }
  // Whether the section takes a row of the track: one it has no row of, or
  // the one of the line just before, doubled.
  bool takes(int position) const {
    return (givenMask_ & bit(position)) == 0 || (position == lastTrack_ && lastLineWasRow_);
  }

  void syncSection(std::size_t section);
  void readAfresh(std::string_view text, bool lineFeeds);
  bool completesWaiting(std::string_view text, bool lineFeeds);
  void resolveWaiting();
  void waitOnRow(int position, bool unchanged, std::string_view text, const RowFields& fields, bool lineFeeds);
  void giveRow(int position, bool unchanged);
  void giveTwoLineRow(int position, const RowFields& fields);
  void keepBlock();
  void rowGiven(int position);
  void passOn(std::string_view text, bool lineFeeds);
  void afterPassedOn();
  std::string_view waitingText() const;

  LogReportGrammar& grammar_;
  RowsGiven given_;
  std::array<RememberedRow, reportSections.size() * trackCount> remembered_;
  // A section's sixteen rows as the log had them, line ends included, when
  // every one of them was a line of its own, and each as remembered.
  struct SectionRows {
    std::string bytes;
    std::array<RememberedRow, trackCount> rows;
  };
  // Each section's last two different blocks of rows, which the latest (a
  // log of record files swapped back and forth repeats two), whether every
  // place's remembered row is the latest's, and the rows of the section
  // under way as far as read.
  std::array<std::array<SectionRows, 2>, reportSections.size()> blocks_;
  std::array<bool, reportSections.size()> blockIsCurrent_{};
  std::array<std::uint8_t, reportSections.size()> latestBlock_{};  // 0 or 1
  bool fromBlock_ = false;  // the section under way was given from a block
  std::string rowsSoFar_;
  bool rowsSoFarUsable_ = false;

  // The section under way.
  std::uint64_t sectionSerial_ = ~std::uint64_t{0};
  std::size_t section_ = 0;
  std::uint32_t givenMask_ = 0;  // bit 1 to 16: the tracks given a row
  int lastTrack_ = 0;             // of the last row given; 0 before the first
  bool lastLineWasRow_ = false;   // the line just before was that row

  Waiting waiting_ = Waiting::nothing;
  int waitingPosition_ = 0;
  bool waitingUnchanged_ = false;  // the row waiting is its place's remembered row
  bool waitingLineFeeds_ = false;
  // The line waiting, unless it is its place's remembered row.
  RememberedRow waitingLine_;
  std::string passingOn_;  // a line waiting, as it passes on to the grammar
  std::string savedLine_;  // a line an editor saved in UTF-8, in code page 437
};

}  // namespace torvelin
