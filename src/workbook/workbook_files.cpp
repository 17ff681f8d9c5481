/*
 * Writes the current records, the record history and a league's results as xlsx workbooks through
 * libxlsxwriter. Each of the three writers opens a Workbook, adds its sheets, fills a row cell by
 * cell, calls nextRow() and, after the last row, finish(), then closes the book. The Sheet counts
 * column widths as cells are written, and finish() sets them; number formats are shared through
 * the Workbook. Failures are thrown, and close() has to be called for a failure in saving the file
 * to be told.
 */
#include "workbook/workbook_files.h"

#include <charconv>
#include <map>
#include <optional>
#include <string_view>

#include <xlsxwriter.h>

#include "league/league_output.h"
#include "league/printable_name.h"
#include "report/report_texts.h"
#include "screen/cp437.h"
#include "speed/speed_change.h"

namespace torvelin {
namespace {

// Turns the library's error codes into exceptions, with the library's own text for the code.
void check(lxw_error error) {
  if (error != LXW_NO_ERROR) throw WorkbookFailure(lxw_strerror(error));
}

// How a cell shows its number.
enum class Shown {
  speed,      // as the report prints it: no 0 before a bare point
  gap,        // with its sign, as the text form gives a change
  seconds,    // a gap in seconds: a sign and three decimals
  whole,      // a place or a count
};

// A number format with the digits `printed` has: "186.8306" takes
// "#.0000", "1.234568E+07" takes "0.000000E+00".
std::string formatCode(std::string_view printed, Shown shown) {
  // Places, counts and seconds have fixed formats, so the digits of `printed` matter for speeds
  // and gaps alone.
  if (shown == Shown::whole) return "0";
  if (shown == Shown::seconds) return "+0.000;-0.000;0.000";
  // The sign is no digit, and the gap format below supplies its own.
  if (printed.starts_with('-') || printed.starts_with('+')) printed.remove_prefix(1);
  const std::size_t exponent = printed.find('E');
  // With no exponent, `exponent` is npos and substr takes the whole text. "186.8306" has 8
  // characters with its point at 3, so 8 - 3 - 1 = 4 decimals.
  const std::string_view mantissa = printed.substr(0, exponent);
  const std::size_t point = mantissa.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : mantissa.size() - point - 1;
  // "#" shows no digit for a zero whole part, so 0.5 appears as ".5". A speed without decimals
  // keeps "0", as "#" alone would show a zero as nothing.
  std::string code = shown == Shown::speed && exponent == std::string_view::npos && decimals > 0 ? "#" : "0";
  if (decimals > 0) {
    code += '.';
    code.append(decimals, '0');
  }
  if (exponent != std::string_view::npos) code += "E+00";
  if (shown != Shown::gap) return code;
  std::string withSign;
  // The three parts are for positive, negative and zero numbers: "+1.25" gives "+0.00;-0.00;0", so
  // a change of nothing shows as a plain 0.
  withSign.append("+").append(code).append(";-").append(code).append(";0");
  return withSign;
}

// from_chars takes a leading minus but no plus, so the plus is removed first; left in, it would
// stop the parse and give 0. Text that is no number gives 0 too.
double numberOf(std::string_view printed) {
  if (printed.starts_with('+')) printed.remove_prefix(1);
  double value = 0;
  std::from_chars(printed.data(), printed.data() + printed.size(), value);
  return value;
}

// Declared ahead because the two classes need each other: a Sheet holds a reference to its
// Workbook, and addSheet() returns a Sheet by value. The Sheet members that call into the Workbook
// are therefore defined after both.
class Workbook;

// One sheet: its header row, then rows written in order, each cell's width
// counted for its column.
class Sheet {
 public:
  Sheet(Workbook& book, lxw_worksheet* sheet, const std::vector<std::string_view>& headers);

  void text(std::size_t column, std::string_view utf8);
  // A number as the report or the text form prints it; an empty text is an
  // empty cell.
  void number(std::size_t column, std::string_view printed, Shown shown);
  void date(std::size_t column, std::string_view isoDate);  // YYYY-MM-DD
  void time(std::size_t column, std::string_view time);     // HH:MM:SS, 24:00:00 too
  void nextRow();
  // The rows so far, the first below the header being 1.
  lxw_row_t rows() const { return row_ - 1; }
  lxw_worksheet* handle() const { return sheet_; }
  // Frozen and filtered header, and the columns' widths.
  void finish();

 private:
  // Keeps the widest cell of the column. `column` must be below the number of headers, which fixes
  // the size of widths_.
  void counted(std::size_t column, std::size_t width) {
    if (width > widths_[column]) widths_[column] = width;
  }

  // The book owns what sheet_ points to, so a Sheet must not be written to once its Workbook is
  // closed.
  Workbook& book_;
  lxw_worksheet* sheet_;
  std::vector<std::size_t> widths_;
  // The row being filled, counted from 0 as the library counts; row 0 holds the headers.
  lxw_row_t row_ = 1;
};

class Workbook {
 public:
  explicit Workbook(const std::string& path) {
    // Rows go to the library's temporary file as they are written, so that
    // a long history takes no more memory than a short one.
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one is begun, so cells have to be written row by
    // row, from the top down, with no return to an earlier row.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(path.c_str(), &options);
    if (book_ == nullptr) throw WorkbookFailure("cannot create the workbook");
    header_ = workbook_add_format(book_);
    format_set_bold(header_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  // Reached with the book still open when an exception leaves a writer before close().
  // workbook_close also frees the book; its result is dropped here, since a destructor must not
  // throw.
  ~Workbook() {
    if (book_ != nullptr) workbook_close(book_);
  }

  Sheet addSheet(std::string_view name, const std::vector<std::string_view>& headers) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, std::string(name).c_str());
    if (sheet == nullptr) throw WorkbookFailure("cannot add the sheet " + std::string(name));
    return Sheet(*this, sheet, headers);
  }

  // One format for each distinct code, made at its first use. Without the map, each number cell
  // would add another format to the book. The book owns the formats, and the map just points to
  // them.
  lxw_format* format(const std::string& code) {
    const auto known = formats_.find(code);
    if (known != formats_.end()) return known->second;
    lxw_format* made = workbook_add_format(book_);
    format_set_num_format(made, code.c_str());
    formats_.emplace(code, made);
    return made;
  }
  lxw_format* header() const { return header_; }
  lxw_chart* addChart(std::uint8_t type) { return workbook_add_chart(book_, type); }

  // book_ is cleared before the call because workbook_close frees the book even when it fails: if
  // check() throws, the destructor must not close it a second time.
  void close() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    check(workbook_close(book));
  }

 private:
  lxw_workbook* book_ = nullptr;
  lxw_format* header_ = nullptr;
  std::map<std::string, lxw_format*> formats_;
};

// Writes the header cells in row 0 and starts the widths from them, so a column without data still
// fits its title.
Sheet::Sheet(Workbook& book, lxw_worksheet* sheet, const std::vector<std::string_view>& headers)
    : book_(book), sheet_(sheet), widths_(headers.size(), 0) {
  for (std::size_t column = 0; column < headers.size(); ++column) {
    check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(column), std::string(headers[column]).c_str(),
                                 book_.header()));
    // The filter's button takes room beside the header.
    counted(column, headers[column].size() + 3);
  }
}

// An empty text writes no cell. The width is taken from columnsOf and not from size(), as a UTF-8
// character can take several bytes.
void Sheet::text(std::size_t column, std::string_view utf8) {
  if (utf8.empty()) return;
  check(worksheet_write_string(sheet_, row_, static_cast<lxw_col_t>(column), std::string(utf8).c_str(), nullptr));
  counted(column, columnsOf(utf8));
}

void Sheet::number(std::size_t column, std::string_view printed, Shown shown) {
  if (printed.empty()) return;
  check(worksheet_write_number(sheet_, row_, static_cast<lxw_col_t>(column), numberOf(printed),
                               book_.format(formatCode(printed, shown))));
  // The gap formats put a sign before the number that `printed` may lack, so one more column is
  // counted for them.
  counted(column, printed.size() + (shown == Shown::speed || shown == Shown::whole ? 0 : 1));
}

// Reads the parts by position: "2024-03-07" gives 2024 from 0, 3 from 5 and 7 from 8. The text
// must have its ten characters, as the length is not checked. The cell holds a real date, which
// sorts and can serve as a chart's axis.
void Sheet::date(std::size_t column, std::string_view isoDate) {
  const auto part = [&](std::size_t at, std::size_t length) {
    int value = 0;
    std::from_chars(isoDate.data() + at, isoDate.data() + at + length, value);
    return value;
  };
  lxw_datetime when{part(0, 4), part(5, 2), part(8, 2), 0, 0, 0};
  check(worksheet_write_datetime(sheet_, row_, static_cast<lxw_col_t>(column), &when, book_.format("yyyy-mm-dd")));
  counted(column, isoDate.size());
}

void Sheet::time(std::size_t column, std::string_view time) {
  const auto part = [&](std::size_t at) {
    int value = 0;
    std::from_chars(time.data() + at, time.data() + at + 2, value);
    return value;
  };
  // A time of day as the fraction of a day; 24:00:00, which the report's
  // clock writes for the day's last half second, is a whole day.
  const double day = (part(0) * 3600 + part(3) * 60 + part(6)) / 86400.0;
  check(worksheet_write_number(sheet_, row_, static_cast<lxw_col_t>(column), day, book_.format("[hh]:mm:ss")));
  counted(column, time.size());
}

// Called once a row's cells are written. At that point row_ equals the number of data rows, so a
// sheet may hold sheetRowLimit of them, and the row after that throws.
void Sheet::nextRow() {
  if (row_ > sheetRowLimit) throw WorkbookFailure("more rows than a sheet holds");
  ++row_;
}

void Sheet::finish() {
  worksheet_freeze_panes(sheet_, 1, 0);
  const auto lastColumn = static_cast<lxw_col_t>(widths_.size() - 1);
  // After the last nextRow() row_ stands one below the data: with 3 rows it is 4, and the filter
  // ends at row 3. With no rows it is 1, and the range still takes in row 1, so that it is not the
  // header alone.
  check(worksheet_autofilter(sheet_, 0, 0, row_ == 1 ? 1 : row_ - 1, lastColumn));
  for (std::size_t column = 0; column < widths_.size(); ++column) {
    const auto at = static_cast<lxw_col_t>(column);
    // One character more than the widest cell, so that the text doesn't touch the next column.
    check(worksheet_set_column(sheet_, at, at, static_cast<double>(widths_[column] + 1), nullptr));
  }
}

std::string fromCodePage(std::string_view text) { return cp437ToUtf8(text); }

}  // namespace

// Makes one sheet for each report section, with its headers even where no record belongs to it.
// The records are gone through once per section and keep their given order within it.
void writeRecordsWorkbook(const std::vector<CurrentRecord>& records, const std::string& path) {
  Workbook book(path);
  for (const ReportSection& section : reportSections) {
    Sheet sheet = book.addSheet(section.title, {"position", "track", "driver", "lap_time", "mph"});
    for (const CurrentRecord& record : records) {
      if (record.section != section.kind) continue;
      sheet.number(0, std::to_string(record.position), Shown::whole);
      sheet.text(1, trackName(*record.track));
      // Names and lap times are in the game's code page, while the library takes UTF-8.
      sheet.text(2, fromCodePage(record.driver));
      sheet.text(3, fromCodePage(record.lapTime));
      sheet.number(4, record.mph, Shown::speed);
      sheet.nextRow();
    }
    sheet.finish();
  }
  book.close();
}

void writeHistoryWorkbook(const RecordHistory& history, const std::string& path) {
  Workbook book(path);
  for (std::size_t s = 0; s < reportSections.size(); ++s) {
    const ReportSection& section = reportSections[s];
    // The section's changes are counted before its sheet is added, so a history that is too long
    // is refused with its own exception and not halfway through the rows.
    std::size_t changes = 0;
    for (std::size_t t = 0; t < trackCount; ++t) changes += history.entries(s, t).size();
    if (changes > sheetRowLimit) {
      throw HistoryTooLong("the section '" + std::string(section.title) + "' has " + std::to_string(changes) +
                           " changes, more than a sheet holds (" + std::to_string(sheetRowLimit) + ")");
    }
    Sheet sheet = book.addSheet(section.title, {"date", "time", "track", "driver", "mph", "change"});
    // A line of each track's speed across the dates of its changes.
    lxw_chart* chart = book.addChart(LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
    const std::string sheetName(section.title);
    for (std::size_t t = 0; t < trackCount; ++t) {
      const TrackHistory entries = history.entries(s, t);
      if (entries.empty()) continue;
      // The row this track's first entry will take. Tracks are written one after another, so its
      // rows are contiguous: after a track with 3 entries, the next begins at 4.
      const lxw_row_t first = sheet.rows() + 1;
      // Begins empty for each track, so a track's first entry has no change to show and its speed
      // is not compared with another track's.
      std::string previous;
      for (const HistoryEntry entry : entries) {
        sheet.date(0, entry.date);
        sheet.time(1, entry.time);
        sheet.text(2, trackName(trackTable()[t]));
        sheet.text(3, fromCodePage(entry.driver));
        sheet.number(4, entry.mph, Shown::speed);
        if (!previous.empty()) sheet.number(5, speedChange(previous, entry.mph), Shown::gap);
        previous.assign(entry.mph);
        sheet.nextRow();
      }
      // The ranges are set below by row and column, counted from 0 like the cells, so they are
      // left null here. By now rows() is the track's last row. Column 0 gives the dates and column
      // 4 the speeds; as the time is in a column of its own, two changes on one day share the same
      // place across the chart.
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      chart_series_set_categories(series, sheetName.c_str(), first, 0, sheet.rows(), 0);
      chart_series_set_values(series, sheetName.c_str(), first, 4, sheet.rows(), 4);
      chart_series_set_name(series, std::string(trackName(trackTable()[t])).c_str());
    }
    sheet.finish();
    chart_title_set_name(chart, sheetName.c_str());
    chart_axis_set_name(chart->x_axis, "date");
    chart_axis_set_name(chart->y_axis, "mph");
    chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd");
    lxw_chart_options placing{};
    placing.x_scale = 2;
    placing.y_scale = 2;
    check(worksheet_insert_chart_opt(sheet.handle(), 1, 7, chart, &placing));
  }
  book.close();
}

// Writes the standings first, then one sheet for each track in the order of trackTable(). Players
// are held as indexes into league.players, and the same index finds the name, the folder and the
// lap.
void writeLeagueWorkbook(const League& league, const std::string& path) {
  Workbook book(path);
  Sheet standings = book.addSheet("Standings", {"place", "player", "folder", "won", "places", "times"});
  for (const Standing& standing : league.standings) {
    standings.number(0, std::to_string(standing.place), Shown::whole);
    standings.text(1, shownPlayerName(league, standing.player));
    standings.text(2, printableName(league.players[standing.player].source));
    standings.number(3, std::to_string(standing.wins), Shown::whole);
    standings.number(4, std::to_string(standing.placeSum), Shown::whole);
    standings.number(5, std::to_string(standing.timedTracks), Shown::whole);
    standings.nextRow();
  }
  standings.finish();
  for (std::size_t t = 0; t < trackCount; ++t) {
    Sheet sheet = book.addSheet(trackName(trackTable()[t]),
                                {"place", "player", "folder", "lap_time", "mph", "gap_mph", "gap_seconds", "no_time"});
    for (const Placing& placing : league.tracks[t]) {
      const TrackLap& lap = league.players[placing.player].laps[t];
      // A placing without a place leaves the cell empty, so no false number gets into a sort or a
      // sum.
      if (placing.place) sheet.number(0, std::to_string(*placing.place), Shown::whole);
      sheet.text(1, shownPlayerName(league, placing.player));
      sheet.text(2, printableName(league.players[placing.player].source));
      // A row has either its lap and gaps or, in the last column, the reason there is no time.
      // Cells not written stay blank.
      if (lap.timed) {
        sheet.text(3, fromCodePage(lap.lapTime));
        sheet.number(4, lap.mph, Shown::speed);
        sheet.number(5, placing.gapMph, Shown::gap);
        sheet.number(6, placing.gapSeconds, Shown::seconds);
      } else {
        sheet.text(7, noTimeReason(lap));
      }
      sheet.nextRow();
    }
    sheet.finish();
  }
  book.close();
}

}  // namespace torvelin
