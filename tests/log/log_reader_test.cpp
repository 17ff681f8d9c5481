#include "log/log_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/record_history.h"
#include "platform/system_error.h"
#include "support/expect_throws.h"
#include "support/written_log.h"

namespace torvelin {
namespace {

using testing::describe;
using testing::WrittenLog;

struct ReadBack {
  std::vector<std::string> rows;
  std::uint64_t skipped = 0;
};

// Fed in pieces of `piece` bytes, so that lines also arrive cut.
ReadBack readBack(std::string_view bytes, std::size_t piece = 7) {
  ReadBack result;
  LogReader reader({[&result](const LoggedRow& row) {
    result.rows.push_back(describe(row.date, row.time, row.section, row.position, row.driver, row.mph));
  }});
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.bytes(bytes.substr(at, piece));
  reader.end();
  result.skipped = reader.skippedLines();
  return result;
}

// The history as text, for comparing two of them.
std::string historyText(std::string_view bytes, RowsGiven given, std::size_t piece) {
  HistoryBuilder builder;
  LogReader reader(builder.sink(), given);
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.bytes(bytes.substr(at, piece));
  reader.end();
  const RecordHistory history = builder.finish(reader.skippedLines());
  std::string text;
  for (std::size_t section = 0; section < reportSections.size(); ++section) {
    for (std::size_t track = 0; track < trackCount; ++track) {
      for (const HistoryEntry& entry : history.entries(section, track)) {
        text += entry.date + entry.time + std::string(entry.driver) + "|" + std::string(entry.mph) + "\n";
      }
      text += "--\n";
    }
  }
  return text;
}

constexpr platform::LocalTime march9{2026, 3, 9, 7, 5, 9, 0};
constexpr platform::LocalTime april2{2026, 4, 2, 21, 30, 0, 0};

TEST(LogReader, ReadsBackEveryRowTheProgramWrote) {
  const std::string name22 = "Twenty_Two_Characters_";
  const std::string name23 = "Twenty_Three_Characters";
  const struct Case {
    const char* label;
    std::function<void(WrittenLog&)> write;
    std::uint64_t skipped;
  } cases[] = {
      {"one run", [](WrittenLog& log) { log.run(march9); }, 0},
      {"names that reach column 23 and past it, and longer than a line",
       [&](WrittenLog& log) {
         log.run(march9, {{1, {name22, name23, std::string(85, 'L')}},
                          {2, {std::string(260, 'x'), std::string(256, 'y'), std::string(300, 'z')}},
                          {3, {"", "______", "_Leading_and_trailing_"}}});
       },
       0},
      {"names that read as a whole row of their own track, and names as before",
       [](WrittenLog& log) {
         std::map<int, WrittenLog::Names> crafted, plain;
         for (int position = 1; position <= 16; ++position) {
           std::string rest(trackTable()[static_cast<std::size_t>(position - 1)].displayName);
           std::ranges::replace(rest, ' ', '_');
           const std::string name = "Evil" + std::string(18, '_') + rest + "_999.9_mph";
           crafted[position] = {name, name, name};
           plain[position] = {};
         }
         log.run(march9, crafted);
         log.run(april2);
         log.run({2026, 5, 1, 20, 0, 0, 0}, plain);
         log.run({2026, 5, 2, 20, 0, 0, 0}, crafted);
       },
       0},
      {"a name that reads as Michigan's row, on every track and in every section",
       [](WrittenLog& log) {
         std::map<int, WrittenLog::Names> shaped;
         const std::string name = "Evil" + std::string(18, '_') + "Michigan_International" + std::string(10, '_') +
                                  "999.9_mph";
         for (int position = 1; position <= 16; ++position) shaped[position] = {name, name, name};
         log.run(march9);
         log.run(april2, shaped);
         log.run({2026, 5, 1, 20, 0, 0, 0});
       },
       0},
      {"names with spaces, commas, quotes, tabs and code page 437 letters",
       [](WrittenLog& log) {
         log.run(march9, {{4, {"Smith,_\"Smokey\"_Jr.", "O'Neil", "a\tb"}},
                          {5, {"Ren\x82_Arnoux", "Kimi_\x8e\x94", "x\\y"}},
                          {6, {"mph", "Atlanta_Motor_Speedway", "180.0893_mph"}}});
       },
       0},
      // A record file's line may hold LF CR LF (but end in no LF before its
      // own line end): a name then holds what reads as line ends, and
      // between them whole rows, headers and banners.
      {"names holding LF CR LF, LF CR, and the report's own lines between them",
       [](WrittenLog& log) {
         const auto between = [](std::string_view lines) { return "X\n\r\n" + std::string(lines) + "\n\r\nY"; };
         const std::string bristolRow = "Forged" + std::string(16, '_') + "Bristol_Motor_Speedway" +
                                        std::string(10, '_') + "_999.9_mph";
         const std::string header = "Best_Player_Lap_Speeds_as_of_01-01-2031_00:00:00";
         log.run(march9);
         log.run(april2, {{1, {between(bristolRow), between(std::string(asteriskLine) + "\n\r\n" + header), "Ctl\n\r\nName"}},
                          {2, {"A\n\rB", between(std::string(dashLine)), between(std::string(bannerLines[0]))}},
                          {3, {between("Best_Opponent_Lap_Speeds_as_of_02-02-2031_00:00:00"),
                               std::string(30, 'L') + "\n\r\n" + std::string(30, 'M'),
                               between(std::string(reportSections[2].headerText))}},
                          {16, {"\n\r\nZ", "\n\r\n\n\r\nZ", between("")}}});
         log.run({2026, 5, 1, 20, 0, 0, 0});
       },
       0},
      // Two players' record files swapped in turn: the log repeats two
      // reports, one of them changed on the way, and a note among the rows.
      {"record files swapped back and forth",
       [](WrittenLog& log) {
         std::map<int, WrittenLog::Names> mine, theirs;
         for (int position = 1; position <= 16; ++position) {
           mine[position] = {};
           theirs[position] = {"Friend", "Their_Opponent", "Their_Holder"};
         }
         for (int day = 1; day <= 6; ++day) {
           log.run({2026, 6, day, 20, 0, 0, 0}, day % 2 == 0 ? theirs : mine, day == 5 ? std::map<int, std::string>{{3, "29000"}} : std::map<int, std::string>{});
         }
         log.run({2026, 6, 7, 20, 0, 0, 0}, theirs);
       },
       0},
      {"negative and odd speeds",
       [](WrittenLog& log) { log.run(march9, {}, {{1, "-31123"}, {2, "1E+20"}, {3, "0.0001"}, {4, "7"}}); }, 0},
      {"the last half second of a day is 24:00:00",
       [](WrittenLog& log) { log.run({2026, 12, 31, 23, 59, 59, 50}); }, 0},
      {"a report cut short by a failure, and the next one",
       [](WrittenLog& log) {
         log.run(march9, {}, {}, 5);
         log.run(april2);
       },
       0},
      {"a report cut short with other rows, between two alike",
       [](WrittenLog& log) {
         log.run(march9);
         log.run(april2, {}, {{1, "29000"}, {2, "16000"}}, 5);
         log.run({2026, 5, 1, 20, 0, 0, 0}, {}, {{1, "30001"}, {2, "30002"}});
         log.run({2026, 5, 2, 20, 0, 0, 0});
       },
       0},
      {"a long name between two alike rows",
       [](WrittenLog& log) {
         log.run(march9);
         log.run(april2, {{1, {"A_name_too_long_for_its_column", "Opponent", "Record_Holder"}}});
         log.run({2026, 5, 1, 20, 0, 0, 0}, {{1, {"Player_One", "Opponent", "Record_Holder"}}});
       },
       0},
      {"typed text, blank lines and junk between reports",
       [](WrittenLog& log) {
         log.append("My notes\r\n\r\n");
         log.run(march9);
         log.append("\r\n\r\n\x01\x02\xff junk \x1b[2J\r\nlast line without an end");
         log.run(april2);
       },
       // the notes, a blank line, two blank lines, junk and the last line
       // followed by the asterisk line: that one is the report's
       5},
      {"an end-of-file mark at the end, which the next run writes over",
       [](WrittenLog& log) {
         log.run(march9);
         log.append("note\x1a");
         log.run(april2);
       },
       0},
      {"an end-of-file mark too far back to be written over",
       [](WrittenLog& log) {
         log.run(march9);
         log.append("\x1a" + std::string(200, 'x'));
         log.run(april2);
       },
       0},
      {"an end-of-file mark alone at the very end",
       [](WrittenLog& log) {
         log.run(march9);
         log.append("\x1a");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WrittenLog log;
    c.write(log);
    for (const std::size_t piece : {std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
      const ReadBack read = readBack(log.bytes(), piece);
      EXPECT_EQ(log.expected, read.rows);
      EXPECT_EQ(c.skipped, read.skipped);
      // Only the rows that changed, with the repeated sections passed over
      // whole, make the same history as every row.
      EXPECT_EQ(historyText(log.bytes(), RowsGiven::all, 7), historyText(log.bytes(), RowsGiven::changed, piece));
    }
  }
}

// Every name length a row meets, in every section and on every track, of
// every character a record file's line can hold, read back through the
// whole log.
TEST(LogReader, ReadsBackRowsOfEveryNameLengthInEverySection) {
  std::string alphabet;
  for (int c = 1; c < 256; ++c) {
    if (c != '\r' && c != '\n' && c != 0x1A) alphabet += static_cast<char>(c);
  }
  constexpr std::size_t lengths = 301;
  WrittenLog log;
  for (std::size_t run = 0; run < lengths; ++run) {
    std::map<int, WrittenLog::Names> names;
    for (int position = 1; position <= 16; ++position) {
      const auto name = [&](std::size_t section) {
        const std::size_t length = (run + static_cast<std::size_t>(position) * 17 + section * 101) % lengths;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[(i * 7 + length + run) % alphabet.size()];
        return text;
      };
      names[position] = {name(0), name(1), name(2)};
    }
    log.run(march9, names);
  }
  const ReadBack read = readBack(log.bytes(), std::size_t{1} << 20);
  EXPECT_EQ(log.expected, read.rows);
  EXPECT_EQ(0u, read.skipped);
  EXPECT_EQ(historyText(log.bytes(), RowsGiven::all, 4096), historyText(log.bytes(), RowsGiven::changed, 4096));
}

// The texts of one complete report, as a test can cut them about.
std::vector<std::string> reportLines() {
  WrittenLog log;
  log.run(march9);
  std::vector<std::string> lines;
  const std::string bytes = log.bytes();
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The report's lines cut about: what is no part of a report is skipped
// alone, and each section's rows are read where its header stands.
TEST(LogReader, ReadsEachSectionWhereItsHeaderStandsAndSkipsTheRest) {
  const std::vector<std::string> report = reportLines();
  ASSERT_EQ(63u, report.size());
  const auto without = [&](std::size_t from, std::size_t count) {
    std::vector<std::string> lines = report;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from),
                lines.begin() + static_cast<std::ptrdiff_t>(from + count));
    return lines;
  };
  const auto replaced = [&](std::size_t index, std::string text) {
    std::vector<std::string> lines = report;
    lines[index] = std::move(text);
    return lines;
  };
  // A header that is no date costs its own line; its section's rows stay,
  // undated.
  constexpr std::uint64_t badHeader = 1;
  const struct Case {
    const char* label;
    std::vector<std::string> lines;
    std::size_t rows;
    std::uint64_t skipped;
  } cases[] = {
      {"a whole report", report, 48, 0},
      {"an asterisk line alone", {report[0]}, 0, 1},
      {"a header without its asterisk line", without(0, 1), 48, 0},
      {"a date that is no date", replaced(1, "Best Player Lap Speeds as of 13-09-2026 07:05:09"), 48, badHeader},
      {"a day that does not exist", replaced(1, "Best Player Lap Speeds as of 02-30-2026 07:05:09"), 48, badHeader},
      {"the 29th of February of a year that is no leap year",
       replaced(1, "Best Player Lap Speeds as of 02-29-2100 07:05:09"), 48, badHeader},
      {"a time past 24:00:00", replaced(1, "Best Player Lap Speeds as of 03-09-2026 24:00:01"), 48, badHeader},
      // Charlotte's row is missing, Darlington's doubled and taken once.
      {"a row of the next track instead of its own", replaced(5, report[6]), 47, 0},
      {"a row edited by hand", replaced(4, report[4] + "!"), 47, 1},
      {"a row with its speed missing", replaced(3, report[3].substr(0, 53) + " mph"), 47, 1},
      // The opponent rows begin where their header and its blank line were.
      {"a dash line without its header", without(20, 2), 48, 0},
      {"a section without its dash line", without(19, 1), 48, 0},
      {"the banner missing", without(58, 4), 48, 1},
      {"a line too long to be a row",
       replaced(3, std::string(LogLineSplitter::longestLine + 10, 'x') + report[3].substr(20)), 47, 1},
      // Its counted column is 0: whole, it would read as Atlanta's row.
      {"a line too long to be a row, of a row's layout",
       replaced(3, std::string(256 * 257, 'x') + std::string(22, ' ') + report[3].substr(22)), 47, 1},
      {"junk longer than any line glued before the asterisk line",
       replaced(0, std::string(3 << 20, 'j') + report[0]), 48, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{1} << 20}) {
      const ReadBack read = readBack(joinedLines(c.lines), piece);
      EXPECT_EQ(c.rows, read.rows.size());
      EXPECT_EQ(c.skipped, read.skipped);
    }
  }
}

// A log whose line ends were changed to LF alone, by a tool or an editor,
// is read as one in CR LF.
TEST(LogReader, ReadsALogWhoseLinesEndInLineFeedsAlone) {
  WrittenLog log;
  log.run(march9);
  log.run(april2, {{2, {"Two\nLines", "O", "R"}}});
  std::string bytes = log.bytes();
  std::erase(bytes, '\r');
  // There a line feed in a name ends a line too: that row is lost, its two
  // pieces skipped, and nothing else.
  std::vector<std::string> expected = log.expected;
  std::erase_if(expected, [](const std::string& row) { return row.find("[Two\nLines]") != std::string::npos; });
  ASSERT_EQ(log.expected.size() - 1, expected.size());
  for (const std::size_t piece : {std::size_t{7}, std::size_t{1} << 20}) {
    const ReadBack read = readBack(bytes, piece);
    EXPECT_EQ(expected, read.rows);
    EXPECT_EQ(2u, read.skipped);
  }
  // Longer than the longest line, the log is read the same.
  WrittenLog longer;
  for (int day = 1; day <= 40; ++day) longer.run({2026, 5, day % 28 + 1, 20, 0, 0, 0});
  std::string longerBytes = longer.bytes();
  std::erase(longerBytes, '\r');
  ASSERT_GT(longerBytes.size(), LogLineSplitter::longestLine * 2);
  const ReadBack read = readBack(longerBytes, std::size_t{1} << 20);
  EXPECT_EQ(longer.expected, read.rows);
  EXPECT_EQ(0u, read.skipped);
}

// Each report's start is told once, with its first header's date and time,
// however the report before it ended; the opponent section's header begins
// no report.
TEST(LogReader, TellsEachReportsStartOnce) {
  const auto starts = [](const std::string& bytes) {
    std::vector<std::string> begun;
    LoggedRowSink sink{[](const LoggedRow&) {}};
    sink.reportBegins = [&begun](std::string_view date, std::string_view time) {
      begun.push_back(std::string(date) + " " + std::string(time));
    };
    LogReader reader(sink);
    reader.bytes(bytes);
    reader.end();
    return begun;
  };
  const std::vector<std::string> both = {"03-09-2026 07:05:09", "04-02-2026 21:30:00"};
  WrittenLog complete;
  complete.run(march9);
  complete.run(april2);
  EXPECT_EQ(both, starts(complete.bytes()));
  WrittenLog cutShort;
  cutShort.run(march9, {}, {}, 5);
  cutShort.run(april2);
  EXPECT_EQ(both, starts(cutShort.bytes()));
  // The next report's line of asterisks lost as well.
  WrittenLog first, next;
  first.run(march9, {}, {}, 5);
  next.run(april2);
  const std::string nextBytes = next.bytes();
  EXPECT_EQ(both, starts(first.bytes() + nextBytes.substr(nextBytes.find("\r\n") + 2)));
}

// Each section's start is told before its rows, with the date its rows
// take: the opponents' header's own, which the track records share, also
// where it differs from the player header's.
TEST(LogReader, TellsEachSectionsStartWithTheDateOfItsRows) {
  WrittenLog log;
  log.run(march9);
  log.run(april2);
  std::string bytes = log.bytes();
  const std::string opponentHeader = "Best Opponent Lap Speeds as of 04-02-2026 21:30:00";
  bytes.replace(bytes.find(opponentHeader), opponentHeader.size(),
                "Best Opponent Lap Speeds as of 04-05-2026 08:00:00");

  std::vector<std::string> begun;
  std::string sectionDate;
  SectionKind sectionBegun{};
  std::size_t rows = 0, rowsOutOfSection = 0;
  LoggedRowSink sink{[&](const LoggedRow& row) {
    ++rows;
    if (row.section != sectionBegun || std::string(row.date) + " " + std::string(row.time) != sectionDate) {
      ++rowsOutOfSection;
    }
  }};
  sink.reportBegins = [&begun](std::string_view date, std::string_view time) {
    begun.push_back("report " + std::string(date) + " " + std::string(time));
  };
  sink.sectionBegins = [&](SectionKind section, std::string_view date, std::string_view time) {
    sectionBegun = section;
    sectionDate = std::string(date) + " " + std::string(time);
    begun.push_back(std::to_string(static_cast<int>(section)) + " " + sectionDate);
  };
  LogReader reader(sink);
  reader.bytes(bytes);
  reader.end();
  const std::vector<std::string> expected = {
      "report 03-09-2026 07:05:09", "0 03-09-2026 07:05:09", "1 03-09-2026 07:05:09", "2 03-09-2026 07:05:09",
      "report 04-02-2026 21:30:00", "0 04-02-2026 21:30:00", "1 04-05-2026 08:00:00", "2 04-05-2026 08:00:00"};
  EXPECT_EQ(expected, begun);
  EXPECT_EQ(96u, rows);
  EXPECT_EQ(0u, rowsOutOfSection) << "a row came with another section or date than the start told before it";
}

TEST(LogReader, ReadsTheLogOfTheCurrentDirectoryWhateverTheCaseOfItsName) {
  testing::FakeFileSystem files;
  files.addFile("TORVELIN.TXT", joinedLines(reportLines()) + "typed\r\n");
  std::size_t rows = 0;
  const LogReading reading = readReportLog(files, {[&rows](const LoggedRow&) { ++rows; }});
  EXPECT_EQ(48u, rows);
  EXPECT_EQ(1u, reading.skippedLines);
  EXPECT_EQ(0u, files.openFileCount());

  testing::FakeFileSystem empty;
  EXPECT_TRUE(testing::throwsSuch<platform::SystemError>([&] { readReportLog(empty, {[](const LoggedRow&) {}}); },
                                                        &platform::SystemError::kind, platform::ErrorKind::missingFile));
}

}  // namespace
}  // namespace torvelin
