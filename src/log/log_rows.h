#pragma once
// The stage in front of the report grammar that reads its rows: wherever
// the grammar expects a row, the log's lines are read by the row layout,
// and every other line passes on to the grammar unread. Most of a long log
// is rows that repeat run after run, so the stage keeps what it read: a row
// the same as before, and a section the same as before, need no reading
// again.

#include <array>
#include <cstddef>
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

// Reads the rows of each report as its writer laid them out. A row the
// grammar expects is a line of its own or, where its name reaches past the
// track's column, two. A line that reads as a whole row may still be a long
// name that only looks like one, so each row waits for the line after it:
// where that line is the rest of a row of the same track, the two lines are
// one row. (The other reading would make the next row's name spaces up to
// the track's column and the rest of this track's row.)
class LogRowReader {
 public:
  LogRowReader(LogReportGrammar& grammar, RowsGiven given) : grammar_(grammar), given_(given) {}

  // When the bytes ahead begin with the sixteen rows a section had the
  // last time it was read whole, each a line of its own, takes them as
  // read and gives their length; otherwise 0. The log's reader offers it
  // the bytes before each line.
  std::size_t takeRepeatedRows(std::string_view ahead);
  // One line without its line end.
  void line(std::string_view text);
  // A line too long to be any report's.
  void overlongLine();
  // After the last line.
  void end();

 private:
  // The last one-line row read at a place, and where its fields lie in it.
  struct RememberedRow {
    std::string line;
    std::size_t driverAt = 0, driverLength = 0, mphAt = 0, mphLength = 0;

    void keep(std::string_view text, const RowFields& fields);
    RowFields fields() const;
  };

  // What waits for the next line.
  enum class Waiting { nothing, row, nameLine };

  RememberedRow& rememberedAt(RowPlace place) {
    return remembered_[place.section * trackCount + static_cast<std::size_t>(place.position - 1)];
  }
  static const TrackEntry& trackAt(RowPlace place) {
    return trackTable()[static_cast<std::size_t>(place.position - 1)];
  }

  void readAfresh(std::string_view text);
  void waitOnRow(RowPlace place, bool unchanged);
  // The place's remembered row; `unchanged` where it is the last row given
  // there.
  void giveRow(RowPlace place, bool unchanged);
  void giveWaitingRow();
  void giveTwoLineRow(const RowFields& fields);
  void giveWhatWaits();
  void keepForRepeats(std::string_view text);

  LogReportGrammar& grammar_;
  RowsGiven given_;
  std::array<RememberedRow, reportSections.size() * trackCount> remembered_;
  // Each section's sixteen rows as the log last had them, line ends
  // included, when every one of them was a line of its own; and the rows
  // of the section under way as far as read.
  std::array<std::string, reportSections.size()> repeatedRows_;
  std::string rowsSoFar_;
  bool rowsSoFarUsable_ = false;

  Waiting waiting_ = Waiting::nothing;
  RowPlace waitingPlace_{};
  bool waitingUnchanged_ = false;  // the row waiting is the place's last row given
  std::string heldName_;           // the name line waiting
};

}  // namespace torvelin
