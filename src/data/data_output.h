#pragma once
// The records and their history in the forms the program writes them:
// text for a person in 80 columns, CSV (RFC 4180) and JSON for other
// programs. Names and lap times are code page 437 in the game's files and
// UTF-8 here. In CSV a text cell that a spreadsheet would take for a
// formula (one that begins with =, +, -, @, a tab or a carriage return)
// begins with ' instead; numbers, text and JSON keep every text as it is.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/current_records.h"
#include "data/record_history.h"
#include "platform/file_system.h"
#include "platform/scratch_file.h"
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

// Where the text form sets aside what is too large to hold in memory.
using ScratchOpener = std::function<std::unique_ptr<platform::ScratchFile>()>;

// The history as text, the same text as writeHistoryText's, from the log's
// rows as they come: each change goes to its section and track's part, in
// a third of the room its text takes, held in memory up to its share of
// `heldLimit` bytes and past it set aside in a scratch file (opened only then,
// and closed, so gone, when the writer goes); the parts are written out as
// text in order at the end.
class HistoryTextWriter {
 public:
  static constexpr std::size_t defaultHeldLimit = std::size_t{16} << 20;
  HistoryTextWriter(TextOutput out, ScratchOpener openScratch, std::size_t heldLimit = defaultHeldLimit);
  LoggedRowSink sink();
  void add(const LoggedRow& row);
  // Throws HistoryTooLong where the scratch file is refused.
  void finish();

 private:
  struct Extent {
    std::uint64_t offset, size;
  };
  struct Place {
    bool any = false;
    std::optional<std::string> previousMph;  // as the text is written at the end
    std::string held;                        // the changes not set aside, in the log's order
    std::vector<Extent> setAside;
  };
  void setAside(Place& place);
  // The changes held in `parts` as text, after the place's changes before.
  void writeHeld(std::string& out, std::string_view parts, Place& place);

  TextOutput out_;
  ScratchOpener openScratch_;
  std::size_t placeLimit_;  // each place's share of what is held
  ChangedRows changed_;
  std::array<Place, reportSections.size() * trackCount> places_;
  std::unique_ptr<platform::ScratchFile> scratch_;
  std::uint64_t scratchLength_ = 0;
};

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
  // Room for `bytes` more after the text so far, made without clearing it.
  char* roomFor(std::size_t bytes);
  void append(std::string_view text);
  void handOnWhenFull();

  DataFormat format_;
  TextOutput out_;
  // The text not yet handed on: its first used_ bytes. Its size only
  // grows, so that the room each row's text is made in is cleared once.
  std::string buffer_;
  std::size_t used_ = 0;
  std::string driver_;  // the row's driver in UTF-8
  ChangedRows changed_;
  bool empty_ = true;
};

// Reads the log in the current directory and writes its history in
// `format`; gives what the reading met besides rows. Throws
// platform::SystemError and HistoryTooLong, and what `out` throws.
LogReading writeHistory(platform::FileSystem& files, DataFormat format, CsvStart start, const TextOutput& out,
                        const ScratchOpener& openScratch);

// What a player reads of a track with several rows in one section of a
// report, after the log's name.
std::string rowsOfOneTrackText(const RowsOfOneTrack& rows);

// Columns section,position,track,driver,lap_time,mph; in report order.
std::string recordsOutput(const std::vector<CurrentRecord>& records, DataFormat format,
                          CsvStart start = CsvStart::plain);

}  // namespace torvelin
