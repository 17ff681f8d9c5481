/*
 * Writes a log of three reports, edits the second one case by case, and checks that reading the
 * edited log loses or changes only what the edit touched. A case pairs an edit of the log's lines
 * with the same change made by hand to the rows read from the unedited log. The edited lines are
 * joined and read twice over: once for all rows, skipped lines and doubled tracks, and again
 * through the history writers, whose output must match the one made straight from the expected
 * rows. The index helpers tie the two sides together, so they hold only while the writer's layout
 * stays as asserted at the start.
 */
#include "data/record_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_output.h"
#include "report/report_row_layout.h"
#include "support/written_log.h"

namespace torvelin {
namespace {

using testing::WrittenLog;

// A LoggedRow with its own copies of the texts, so that rows can be kept and compared after the
// reader is gone. The date stays as the log has it, month first, and is empty for an undated row.
struct Row {
  std::string date, time;
  SectionKind section;
  int position;
  std::string driver, mph;
  bool operator==(const Row&) const = default;
};

// The result refers to the strings of `row` and copies none of them, so `row` must outlive it.
LoggedRow loggedRow(const Row& row) {
  return {row.date, row.time, row.section, row.position, row.driver, row.mph};
}

// What one pass over a log yields: the rows, the count of lines skipped, and the tracks found
// twice in a section, which are told apart from skipped lines.
struct Reading {
  std::vector<Row> rows;
  std::uint64_t skipped = 0;
  std::vector<RowsOfOneTrack> rowsOfOneTrack;
};

Reading everyRowOf(std::string_view bytes) {
  Reading reading;
  // Without RowsGiven::changed the reader hands over unchanged rows too. The test needs them, as
  // it addresses rows by index: three reports must give 3 * 48 = 144.
  LogReader reader({[&reading](const LoggedRow& row) {
    reading.rows.push_back({std::string(row.date), std::string(row.time), row.section, row.position,
                            std::string(row.driver), std::string(row.mph)});
  }});
  reader.bytes(bytes);
  reader.end();
  // Taken after end(), when the last report has been read to its close.
  reading.skipped = reader.skippedLines();
  reading.rowsOfOneTrack = reader.rowsOfOneTrack();
  return reading;
}

// The history as --history writes it, CSV and text, from the log as the
// program reads it: only the rows that changed, in pieces of `piece` bytes.
std::string historyOfLog(std::string_view bytes, std::size_t piece) {
  std::string out;
  const TextOutput collect = [&out](std::string_view text) { out += text; };
  HistoryRowsWriter csv(DataFormat::csv, CsvStart::plain, collect);
  HistoryBuilder builder;
  const LoggedRowSink toHistory = builder.sink();
  // One pass feeds both writers, so the CSV and the text come from the same rows.
  LogReader reader({[&](const LoggedRow& row) {
                     csv.add(row);
                     toHistory.row(row);
                   }},
                   RowsGiven::changed);
  // `piece` must be above 0 or the loop would not advance. The last piece may be shorter, as
  // substr stops at the end of the bytes.
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.bytes(bytes.substr(at, piece));
  reader.end();
  csv.finish();
  // The skipped count is given as 0 here and in historyOfRows, so that only the rows can make the
  // two outputs differ; the count has a check of its own in the test.
  writeHistoryText(builder.finish(0), collect);
  return out;
}

// The same from rows.
std::string historyOfRows(const std::vector<Row>& rows) {
  std::string out;
  const TextOutput collect = [&out](std::string_view text) { out += text; };
  HistoryRowsWriter csv(DataFormat::csv, CsvStart::plain, collect);
  HistoryBuilder builder;
  // Takes all rows, unchanged ones included, and leaves it to the writers to drop the repeats.
  // Equal output from historyOfLog therefore shows that the reader's own choice of changed rows
  // left out nothing that matters.
  for (const Row& row : rows) {
    csv.add(loggedRow(row));
    builder.add(loggedRow(row));
  }
  csv.finish();
  writeHistoryText(builder.finish(0), collect);
  return out;
}

// Splits at CR LF and drops it: "a\r\n\r\n" gives "a" and "". The bytes must end in CR LF, as the
// search result is used without a check for npos.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Three runs of a season, the records changing between them.
void writeSeason(WrittenLog& log) {
  // Names and lap times carry over from run to run, so the third report still has Player Two on
  // track 5 and 29000 on track 3. The player times of tracks 2, 3 and 7 must differ between the
  // first two reports: the cases that paste an older row of track 2 or 3 need two rows that
  // disagree.
  log.run({2026, 3, 9, 19, 6, 22, 0});
  log.run({2026, 3, 16, 20, 30, 5, 0}, {{5, {"Player_Two", "Opponent", "Record_Holder"}}},
          {{2, "29900"}, {3, "29000"}, {7, "29500"}});
  log.run({2026, 3, 23, 21, 0, 0, 0}, {}, {{2, "29800"}, {7, "29400"}});
}

// Where the second report's lines and rows stand.
constexpr std::size_t reportLineCount = 63;
std::size_t lineOf(std::size_t section, int position) {
  constexpr std::size_t firstRowLine[] = {3, 22, 41};
  return reportLineCount + firstRowLine[section] + static_cast<std::size_t>(position - 1);
}
// Index into the rows of the whole log, past the first report's 48: opponent row 7 is 48 + 16 + 6
// = 70.
std::size_t rowOf(std::size_t section, int position) {
  return 48 + section * trackCount + static_cast<std::size_t>(position - 1);
}
constexpr std::size_t firstHeaderLine = reportLineCount + 1;
constexpr std::size_t opponentHeaderLine = reportLineCount + 20;

// A name of the track's own row, as the writer lays a long name out.
std::vector<std::string> writtenRow(const std::string& name, int position, std::string_view lapTime) {
  return formatLogRow({name, &trackTable()[static_cast<std::size_t>(position - 1)], std::string(lapTime)});
}

// One line of a season's log edited as a player or a hostile record file
// would, each against the season as written: every row keeps its date, and
// the history differs by that line alone.
TEST(RecordHistory, OfALogEditedDiffersByTheLineEditedAlone) {
  WrittenLog log;
  writeSeason(log);
  const std::vector<std::string> lines = linesOf(log.bytes());
  // These three checks guard the index helpers. If the writer laid a row out in two lines, or the
  // reader skipped one, the edits below would hit the wrong places.
  ASSERT_EQ(3 * reportLineCount, lines.size());
  const Reading unedited = everyRowOf(log.bytes());
  ASSERT_EQ(3u * 48u, unedited.rows.size());
  ASSERT_EQ(0u, unedited.skipped);
  const std::string michiganRow = "Evil" + std::string(18, ' ') + "Michigan International" + std::string(10, ' ') +
                                  "999.9 mph";
  using Lines = std::vector<std::string>;
  using Rows = std::vector<Row>;
  const auto at = [](std::size_t index) { return static_cast<std::ptrdiff_t>(index); };
  // The line of a row with another name, as the writer lays it out, the
  // name then saved by an editor as `saved`.
  const auto renamed = [&lines](std::size_t section, int position, std::string_view name,
                                std::string_view saved = {}) {
    // The name column is 22 wide. The padding is counted from `name` and not from `saved`, because
    // an editor that turns one byte into two or three leaves the blanks after it as they were. The
    // counted column must not pass 22, or the unsigned subtraction wraps.
    const std::string& line = lines[lineOf(section, position)];
    return std::string(saved.empty() ? name : saved) +
           std::string(22 - static_cast<std::size_t>(countedColumnAfter(name)), ' ') + line.substr(22);
  };
  // The returned function runs later, in the loop over the cases, so it captures by copy;
  // references to these parameters would dangle by then.
  const auto named = [](std::size_t section, int position, std::string name) {
    return [=](Rows& r) { r[rowOf(section, position)].driver = name; };
  };
  // Sections lie one after another in the rows, so one run of indices covers them: undated(1, 2)
  // clears rows 64 to 95.
  const auto undated = [](std::size_t fromSection, std::size_t toSection) {
    return [=](Rows& r) {
      for (std::size_t row = rowOf(fromSection, 1); row <= rowOf(toSection, 16); ++row) r[row].date = r[row].time = "";
    };
  };
  // `edit` gets a copy of the season's lines and `expect` a copy of its rows. `skipped` is the
  // count for the whole log, and `told` stays empty unless a case names it.
  const struct Case {
    const char* label;
    std::function<void(Lines&)> edit;
    std::function<void(Rows&)> expect;
    std::uint64_t skipped;
    struct Told {
      // Reports count from 1, so the edited one is 2.
      std::uint64_t report;
      SectionKind section;
      int position;
      RowsOfOneTrack::Taken taken;
      bool operator==(const Told&) const = default;
    };
    std::vector<Told> told = {};  // the tracks with two rows in a section
  } cases[] = {
      {"a note typed after a row",
       [&](Lines& l) { l.insert(l.begin() + at(lineOf(0, 4) + 1), "My best night so far"); }, [](Rows&) {}, 1},
      {"a note ended by a line feed alone",
       [&](Lines& l) { l[lineOf(0, 9)] = "typed on Linux\n" + l[lineOf(0, 9)]; }, [](Rows&) {}, 1},
      {"a blank line inside a section", [&](Lines& l) { l.insert(l.begin() + at(lineOf(1, 8) + 1), ""); },
       [](Rows&) {}, 1},
      {"a row deleted", [&](Lines& l) { l.erase(l.begin() + at(lineOf(0, 3))); },
       [&](Rows& r) { r.erase(r.begin() + at(rowOf(0, 3))); }, 0},
      {"two rows swapped", [&](Lines& l) { std::swap(l[lineOf(2, 5)], l[lineOf(2, 6)]); },
       [&](Rows& r) { std::swap(r[rowOf(2, 5)], r[rowOf(2, 6)]); }, 0},
      // Rows of one track twice in a section: one taken where they are the
      // same, or where only one stands at the track's place; none where
      // nothing tells which is the report's own. Each case is told.
      {"a row typed twice", [&](Lines& l) { l.insert(l.begin() + at(lineOf(1, 10)), l[lineOf(1, 10)]); },
       [](Rows&) {}, 0, {{2, SectionKind::OpponentBest, 10, RowsOfOneTrack::Taken::same}}},
      {"an older row pasted after its own track's row",
       [&](Lines& l) { l.insert(l.begin() + at(lineOf(0, 2) + 1), l[lineOf(0, 2) - reportLineCount]); },
       [&](Rows& r) { r.erase(r.begin() + at(rowOf(0, 2))); }, 0,
       {{2, SectionKind::PlayerBest, 2, RowsOfOneTrack::Taken::none}}},
      {"an older row pasted before its own track's row",
       [&](Lines& l) { l.insert(l.begin() + at(lineOf(0, 3)), l[lineOf(0, 3) - reportLineCount]); },
       [&](Rows& r) { r.erase(r.begin() + at(rowOf(0, 3))); }, 0,
       {{2, SectionKind::PlayerBest, 3, RowsOfOneTrack::Taken::none}}},
      {"another section's row pasted before its track's place",
       [&](Lines& l) { l.insert(l.begin() + at(lineOf(0, 2) + 1), l[lineOf(1, 7)]); }, [](Rows&) {}, 0,
       {{2, SectionKind::PlayerBest, 7, RowsOfOneTrack::Taken::atItsPlace}}},
      {"another section's row pasted after its track's place",
       [&](Lines& l) { l.insert(l.begin() + at(lineOf(2, 12) + 1), l[lineOf(1, 7)]); }, [](Rows&) {}, 0,
       {{2, SectionKind::TrackRecords, 7, RowsOfOneTrack::Taken::atItsPlace}}},
      {"a speed that is not a number",
       [&](Lines& l) {
         std::string& row = l[lineOf(0, 7)];
         // The speed begins at column 54, after 22 for the name and 32 for the track.
         row = row.substr(0, 54) + "fast mph";
       },
       [&](Rows& r) { r.erase(r.begin() + at(rowOf(0, 7))); }, 1},
      // The name looks like Michigan's row, at Martinsville's place before
      // it and at Michigan's own.
      {"a name shaped like the next track's row",
       [&](Lines& l) {
         const Lines written = writtenRow(michiganRow, 6, "30006");
         // Proves that the long name stands on a line of its own, with the rest of the row under a
         // blank name column. It also fails if 30006 is no longer the lap time the season has
         // there.
         ASSERT_EQ((Lines{michiganRow, std::string(22, ' ') + l[lineOf(0, 6)].substr(22)}), written);
         l.erase(l.begin() + at(lineOf(0, 6)));
         l.insert(l.begin() + at(lineOf(0, 6)), written.begin(), written.end());
       },
       [&](Rows& r) { r[rowOf(0, 6)].driver = michiganRow; }, 0},
      {"a name shaped like its own track's row",
       [&](Lines& l) {
         const Lines written = writtenRow(michiganRow, 7, "31000");
         ASSERT_EQ((Lines{michiganRow, std::string(22, ' ') + l[lineOf(1, 7)].substr(22)}), written);
         l.erase(l.begin() + at(lineOf(1, 7)));
         l.insert(l.begin() + at(lineOf(1, 7)), written.begin(), written.end());
       },
       [&](Rows& r) { r[rowOf(1, 7)].driver = michiganRow; }, 0},
      {"a name with a line feed",
       [&](Lines& l) {
         const Lines written = writtenRow("Two\nLines", 2, "29000");
         ASSERT_EQ(1u, written.size());
         // The line feed takes no column: eight letters and 14 blanks make 22. After the line feed
         // alone the track would begin at column 19, which sets this apart from the note above,
         // where a whole row follows.
         ASSERT_EQ("Two\nLines" + std::string(14, ' ') + l[lineOf(2, 2)].substr(22), written[0]);
         l[lineOf(2, 2)] = written[0];
       },
       [](Rows& r) { r[rowOf(2, 2)].driver = "Two\nLines"; }, 0},
      {"the opponent section's header at another time",
       [](Lines& l) { l[opponentHeaderLine] = "Best Opponent Lap Speeds as of 03-18-2026 09:15:00"; },
       [](Rows& r) {
         // Rows 64 to 95, the track records along with the opponents, since the records have no
         // header of their own.
         for (std::size_t row = rowOf(1, 1); row <= rowOf(2, 16); ++row) {
           r[row].date = "03-18-2026";
           r[row].time = "09:15:00";
         }
       },
       0},
      // A header that is no date, or none, costs that line alone: the rows
      // under it are kept, undated, and so are the track records, which
      // take the opponent section's date.
      {"a player header on a day that does not exist",
       [](Lines& l) { l[firstHeaderLine] = "Best Player Lap Speeds as of 02-30-2026 20:30:05"; }, undated(0, 0), 1},
      {"a player header with its date not in its digits",
       [](Lines& l) { l[firstHeaderLine] = "Best Player Lap Speeds as of  3-16-2026 20:30:05"; }, undated(0, 0), 1},
      {"the player header deleted", [&](Lines& l) { l.erase(l.begin() + at(firstHeaderLine)); }, undated(0, 0), 0},
      {"an opponent header past the last second of a day",
       [](Lines& l) { l[opponentHeaderLine] = "Best Opponent Lap Speeds as of 03-16-2026 24:00:01"; }, undated(1, 2),
       1},
      {"the opponent header deleted", [&](Lines& l) { l.erase(l.begin() + at(opponentHeaderLine)); }, undated(1, 2),
       0},
      // A record file's line may hold LF CR LF, which the writer writes as
      // it is: it is no line end.
      {"a name holding LF CR LF",
       [&](Lines& l) { l[lineOf(0, 4)] = renamed(0, 4, "Ctl\n\r\nName"); }, named(0, 4, "Ctl\n\r\nName"), 0},
      {"a name holding LF CR LF and a whole row between",
       [&](Lines& l) {
         // The name carries track 3's whole row. Cutting the line at LF CR LF would give that
         // track a second row, and `told` would no longer be empty.
         l[lineOf(1, 2)] = renamed(1, 2, "X\n\r\n" + l[lineOf(1, 3)] + "\n\r\nY");
       },
       named(1, 2, "X\n\r\n" + lines[lineOf(1, 3)] + "\n\r\nY"), 0},
      // An editor's save: the lines' ends and blanks, and the names' code
      // page, as Windows programs write them.
      {"every line ended in CR CR LF",
       [](Lines& l) {
         // The loop below adds CR LF to this, which makes CR CR LF.
         for (std::string& line : l) line += '\r';
       },
       [](Rows&) {}, 0},
      {"spaces and tabs after every line",
       [](Lines& l) {
         for (std::string& line : l) line += " \t ";
       },
       [](Rows&) {}, 0},
      {"a name's code page 437 letters saved as UTF-8",
       [&](Lines& l) { l[lineOf(0, 5)] = renamed(0, 5, "M\x81ller \xc9\xe1", "M\xc3\xbcller \xe2\x95\x94\xc3\x9f"); },
       named(0, 5, "M\x81ller \xc9\xe1"), 0},
      {"a long name's letters saved as UTF-8",
       [&](Lines& l) {
         Lines written = writtenRow("J\x81rgen M\x81ller, the fastest of them", 8, "30008");
         ASSERT_EQ(2u, written.size());
         ASSERT_EQ(std::string(22, ' ') + l[lineOf(0, 8)].substr(22), written[1]);
         // Only the name's line changes; the line with the track and speed stays as written.
         written[0] = "J\xc3\xbcrgen M\xc3\xbcller, the fastest of them";
         l.erase(l.begin() + at(lineOf(0, 8)));
         l.insert(l.begin() + at(lineOf(0, 8)), written.begin(), written.end());
       },
       named(0, 8, "J\x81rgen M\x81ller, the fastest of them"), 0},
      {"a name's bytes read as Windows-1252 and saved as UTF-8",
       [&](Lines& l) { l[lineOf(1, 6)] = renamed(1, 6, "Kimi \x8e\x94 M\x81ller", "Kimi \xc5\xbd\xe2\x80\x9d M\xc2\x81ller"); },
       named(1, 6, "Kimi \x8e\x94 M\x81ller"), 0},
      {"a name's bytes read as Latin-1 and saved as UTF-8",
       [&](Lines& l) { l[lineOf(2, 7)] = renamed(2, 7, "Cost \x9b""5 \x94", "Cost \xc2\x9b""5 \xc2\x94"); },
       named(2, 7, "Cost \x9b""5 \x94"), 0},
      {"a report dated before the one before it, by a reset clock",
       [](Lines& l) {
         l[firstHeaderLine] = "Best Player Lap Speeds as of 01-01-1980 00:00:07";
         l[opponentHeaderLine] = "Best Opponent Lap Speeds as of 01-01-1980 00:00:09";
       },
       [](Rows& r) {
         // The two headers differ by two seconds to show that player rows take the first time and
         // the other 32 rows the second.
         for (std::size_t row = rowOf(0, 1); row <= rowOf(2, 16); ++row) {
           r[row].date = "01-01-1980";
           r[row].time = row < rowOf(1, 1) ? "00:00:07" : "00:00:09";
         }
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Lines edited = lines;
    c.edit(edited);
    // An ASSERT inside an edit leaves only that lambda. Without this the half-made edit would be
    // read and bury the real failure under others.
    if (::testing::Test::HasFatalFailure()) return;
    std::string bytes;
    for (const std::string& line : edited) bytes += line + "\r\n";
    Rows expected = unedited.rows;
    c.expect(expected);
    const Reading read = everyRowOf(bytes);
    EXPECT_EQ(expected, read.rows);
    EXPECT_EQ(c.skipped, read.skipped);
    std::vector<Case::Told> told;
    for (const RowsOfOneTrack& rows : read.rowsOfOneTrack) {
      told.push_back({rows.report, rows.section, rows.position, rows.taken});
    }
    EXPECT_EQ(c.told, told);
    // Pieces of 7 bytes cut through rows, headers and line ends; the other size hands over the log
    // in one call.
    for (const std::size_t piece : {std::size_t{7}, std::size_t{1} << 20}) {
      // A lost row can move a change to a later report: with track 3's row deleted, its 29000
      // first appears under the third report's date.
      EXPECT_EQ(historyOfRows(expected), historyOfLog(bytes, piece));
    }
  }
}

}  // namespace
}  // namespace torvelin
