#include "data/data_output.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "support/data_parsing.h"
#include "support/expect_throws.h"
#include "support/fake_file_system.h"
#include "support/memory_scratch_file.h"
#include "support/written_log.h"

namespace torvelin {
namespace {

using testing::JsonValue;
using testing::WrittenLog;

RecordHistory historyOf(const std::string& logBytes) {
  HistoryBuilder builder;
  LogReader reader(builder.sink(), RowsGiven::changed);
  reader.bytes(logBytes);
  reader.end();
  return builder.finish(reader.skippedLines());
}

std::string textOf(const RecordHistory& history) {
  std::string text;
  writeHistoryText(history, [&text](std::string_view piece) { text += piece; });
  return text;
}

// The history's CSV or JSON, as --history writes it while it reads the log.
std::string rowsOf(const std::string& logBytes, DataFormat format, CsvStart start = CsvStart::plain) {
  std::string text;
  HistoryRowsWriter writer(format, start, [&text](std::string_view piece) { text += piece; });
  LogReader reader(writer.sink(), RowsGiven::changed);
  reader.bytes(logBytes);
  reader.end();
  writer.finish();
  return text;
}

// Three runs: a record that falls, one that goes to another driver at the
// same speed, one that stays, and names a CSV or JSON writer must take care
// of.
std::string threeRuns() {
  WrittenLog log;
  log.run({2026, 3, 9, 7, 5, 9, 0}, {{1, {"Smith,_\"Smokey\"", "Ren\x82_\\_Arnoux", "A_very_long_name_of_a_record_holder"}}},
          {{1, "31000"}, {2, "16500"}});
  log.run({2026, 3, 10, 23, 59, 59, 60}, {}, {{1, "30500"}});
  log.run({2026, 4, 1, 12, 0, 0, 0}, {{2, {"Someone_Else", "Opponent", "Record_Holder"}}});
  return log.bytes();
}

TEST(RecordHistory, KeepsTheFirstRowAndEachOneThatDiffers) {
  const RecordHistory history = historyOf(threeRuns());
  const auto entries = [&](SectionKind section, int position) {
    std::vector<std::string> lines;
    for (const HistoryEntry& entry :
         history.entries(static_cast<std::size_t>(section), static_cast<std::size_t>(position - 1))) {
      lines.push_back(entry.date + " " + entry.time + " " + std::string(entry.driver) + " " + std::string(entry.mph));
    }
    return lines;
  };
  EXPECT_EQ((std::vector<std::string>{"2026-03-09 07:05:09 Smith, \"Smokey\" 180.8038",
                                      "2026-03-10 24:00:00 Smith, \"Smokey\" 183.7678"}),
            entries(SectionKind::PlayerBest, 1));
  EXPECT_EQ((std::vector<std::string>{"2026-03-09 07:05:09 Player One 122.4728",
                                      "2026-04-01 12:00:00 Someone Else 122.4728"}),
            entries(SectionKind::PlayerBest, 2));
  EXPECT_EQ(std::vector<std::string>{"2026-03-09 07:05:09 Opponent 65.73766"}, entries(SectionKind::OpponentBest, 6));
  EXPECT_EQ(0u, history.skippedLines);
}

TEST(RecordHistory, HoldsEachTextOnceAndNoMoreThanItsLimit) {
  HistoryBuilder builder(3);
  const auto row = [](std::string_view time, SectionKind section, std::string_view mph) {
    return LoggedRow{"03-09-2026", time, section, 1, "Dale Gordy", mph};
  };
  builder.add(row("07:05:09", SectionKind::PlayerBest, "181.5594"));
  builder.add(row("07:05:09", SectionKind::PlayerBest, "181.5594"));  // no change: holds nothing more
  // The same name and speed elsewhere, and a later time: one text more.
  builder.add(row("07:05:09", SectionKind::TrackRecords, "181.5594"));
  builder.add(row("07:05:10", SectionKind::PlayerBest, "181.6"));
  ASSERT_TRUE(testing::throwsWithMessage<HistoryTooLong>(
      [&] { builder.add(row("07:05:11", SectionKind::PlayerBest, "181.7")); },
      "more than 3 different names, speeds or report times, too many to list"))
      << "a fourth text was held";
  const RecordHistory history = builder.finish(0);
  EXPECT_EQ(3u, history.changeCount());
  const HistoryEntry later = history.entries(0, 0)[1];
  EXPECT_EQ("2026-03-09 07:05:10 Dale Gordy 181.6",
            later.date + " " + later.time + " " + std::string(later.driver) + " " + std::string(later.mph));
}

// In the log's order: the first report's 48 rows, then each change as it
// came.
TEST(DataOutput, HistoryAsCsvAndJsonReadsBackAsTheHistoryInTheLogsOrder) {
  const std::vector<testing::CsvRecord> csv = testing::parseCsv(rowsOf(threeRuns(), DataFormat::csv));
  const std::vector<testing::JsonObject> json = testing::parseJsonArray(rowsOf(threeRuns(), DataFormat::json));
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ((testing::CsvRecord{"date", "time", "section", "track", "driver", "mph"}), csv.front());
  // 48 first rows, and the two changes.
  ASSERT_EQ(1u + 48u + 2u, csv.size());
  ASSERT_EQ(csv.size() - 1, json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const testing::CsvRecord& row = csv[i + 1];
    ASSERT_EQ(6u, row.size());
    const testing::JsonObject expected = {{"date", {false, row[0]}},   {"time", {false, row[1]}},
                                          {"section", {false, row[2]}}, {"track", {false, row[3]}},
                                          {"driver", {false, row[4]}},  {"mph", {true, row[5]}}};
    EXPECT_EQ(expected, json[i]);
  }
  EXPECT_EQ((testing::CsvRecord{"2026-03-09", "07:05:09", "player-best", "Atlanta Motor Speedway",
                                "Smith, \"Smokey\"", "180.8038"}),
            csv[1]);
  // The code page's é becomes its UTF-8 character.
  EXPECT_EQ((testing::CsvRecord{"2026-03-09", "07:05:09", "opponent-best", "Atlanta Motor Speedway",
                                "Ren\xc3\xa9 \\ Arnoux", "180.8038"}),
            csv[1 + 16]);
  EXPECT_EQ("track-record", csv[48][2]);
  EXPECT_EQ("Watkins Glen International", csv[48][3]);
  EXPECT_EQ((testing::CsvRecord{"2026-03-10", "24:00:00", "player-best", "Atlanta Motor Speedway",
                                "Smith, \"Smokey\"", "183.7678"}),
            csv[49]);
  EXPECT_EQ((testing::CsvRecord{"2026-04-01", "12:00:00", "player-best", "Bristol International Raceway",
                                "Someone Else", "122.4728"}),
            csv[50]);

  // A row under a header that is no date: empty cells, null in JSON.
  std::string undatedLog = threeRuns();
  undatedLog.replace(undatedLog.find("03-09-2026 07:05:09"), 10, "02-30-2026");
  const std::vector<testing::CsvRecord> undatedCsv = testing::parseCsv(rowsOf(undatedLog, DataFormat::csv));
  const std::vector<testing::JsonObject> undatedJson = testing::parseJsonArray(rowsOf(undatedLog, DataFormat::json));
  ASSERT_EQ(csv.size(), undatedCsv.size());
  EXPECT_EQ((testing::CsvRecord{"", "", "player-best", "Atlanta Motor Speedway", "Smith, \"Smokey\"", "180.8038"}),
            undatedCsv[1]);
  EXPECT_EQ((testing::JsonValue{true, "null"}), undatedJson[0].at("date"));
  EXPECT_EQ((testing::JsonValue{true, "null"}), undatedJson[0].at("time"));
  EXPECT_EQ(csv[1 + 16], undatedCsv[1 + 16]);  // the opponent section has its own date
  EXPECT_NE(std::string::npos, textOf(historyOf(undatedLog)).find("\n  undated" + std::string(14, ' ') + "Smith, \"Smokey\""));

  EXPECT_EQ("date,time,section,track,driver,mph\r\n", rowsOf("", DataFormat::csv));
  EXPECT_EQ("[]\n", rowsOf("", DataFormat::json));
}

TEST(DataOutput, RecordsAsCsvAndJsonKeepEveryTextAsRead) {
  const TrackEntry& atlanta = trackTable()[0];
  const TrackEntry& watkins = trackTable()[15];
  const std::vector<CurrentRecord> records = {
      {SectionKind::PlayerBest, 1, &atlanta, "Smith, \"Smokey\"", "31123", "180.0893"},
      {SectionKind::OpponentBest, 16, &watkins, "Tab\there \x8e", " 30000 ", ".5"},
      {SectionKind::TrackRecords, 16, &watkins, "", "-31123", "-.05"},
  };
  const std::vector<testing::CsvRecord> csv = testing::parseCsv(recordsOutput(records, DataFormat::csv));
  EXPECT_EQ((std::vector<testing::CsvRecord>{
                {"section", "position", "track", "driver", "lap_time", "mph"},
                {"player-best", "1", "Atlanta Motor Speedway", "Smith, \"Smokey\"", "31123", "180.0893"},
                // A tab is shown as the display draws it, a circle.
                {"opponent-best", "16", "Watkins Glen International", "Tab\xe2\x97\x8bhere \xc3\x84", " 30000 ", ".5"},
                // A lap time is text: one that begins with a minus is taken
                // as text by a spreadsheet too. The speed is a number.
                {"track-record", "16", "Watkins Glen International", "", "'-31123", "-.05"},
            }),
            csv);
  const std::vector<testing::JsonObject> json = testing::parseJsonArray(recordsOutput(records, DataFormat::json));
  ASSERT_EQ(3u, json.size());
  EXPECT_EQ((JsonValue{true, "1"}), json[0].at("position"));
  EXPECT_EQ((JsonValue{false, "Smith, \"Smokey\""}), json[0].at("driver"));
  EXPECT_EQ((JsonValue{false, " 30000 "}), json[1].at("lap_time"));
  // JSON wants a digit before the point.
  EXPECT_EQ((JsonValue{true, "0.5"}), json[1].at("mph"));
  EXPECT_EQ((JsonValue{true, "-0.05"}), json[2].at("mph"));
  EXPECT_EQ(6u, json[2].size());

  EXPECT_EQ("section,position,track,driver,lap_time,mph\r\n", recordsOutput({}, DataFormat::csv));
  EXPECT_EQ("[]\n", recordsOutput({}, DataFormat::json));
}

// Names come from record files that players copy and share: in CSV, a
// spreadsheet must not take one for a formula, and every name keeps its
// letters.
TEST(DataOutput, CsvGivesATextCellThatLooksLikeAFormulaAsText) {
  const std::string hostile[] = {"=HYPERLINK(\"http://x\",\"y\")", "=cmd|' /C calc'!A0", "+1+1", "-2+3", "@SUM(A1)"};
  const TrackEntry& atlanta = trackTable()[0];
  std::vector<CurrentRecord> records;
  WrittenLog log;
  std::map<int, WrittenLog::Names> names;
  for (std::size_t i = 0; i < std::size(hostile); ++i) {
    records.push_back({SectionKind::PlayerBest, 1, &atlanta, hostile[i], hostile[i], "-1"});
    names[static_cast<int>(i) + 1] = {hostile[i], "M\x81ller", " =A1"};
  }
  log.run({2026, 3, 9, 7, 5, 9, 0}, names);
  const std::vector<testing::CsvRecord> recordsCsv = testing::parseCsv(recordsOutput(records, DataFormat::csv));
  const std::vector<testing::CsvRecord> historyCsv = testing::parseCsv(rowsOf(log.bytes(), DataFormat::csv));
  const std::vector<testing::JsonObject> historyJson = testing::parseJsonArray(rowsOf(log.bytes(), DataFormat::json));
  const std::string text = textOf(historyOf(log.bytes()));
  for (std::size_t i = 0; i < std::size(hostile); ++i) {
    SCOPED_TRACE(hostile[i]);
    EXPECT_EQ("'" + hostile[i], recordsCsv[1 + i][3]);
    EXPECT_EQ("'" + hostile[i], recordsCsv[1 + i][4]);
    EXPECT_EQ("-1", recordsCsv[1 + i][5]);
    EXPECT_EQ("'" + hostile[i], historyCsv[1 + i][4]);
    EXPECT_EQ((JsonValue{false, hostile[i]}), historyJson[i].at("driver"));
    EXPECT_NE(std::string::npos, text.find("  " + hostile[i])) << text;
  }
  // A name that only holds such a character later, and letters beyond
  // ASCII, stay as they are; the name's own spaces around it are gone.
  EXPECT_EQ("M\xc3\xbcller", historyCsv[1 + 16][4]);
  EXPECT_EQ("=A1", historyCsv[1 + 32][4].substr(1));
}

// Where a spreadsheet reads the CSV, it begins with UTF-8's byte-order
// mark; elsewhere with its header line.
TEST(DataOutput, CsvBeginsWithAByteOrderMarkOnlyWhereAsked) {
  WrittenLog log;
  log.run({2026, 3, 9, 7, 5, 9, 0});
  const std::string header = "date,time,section,track,driver,mph\r\n";
  EXPECT_TRUE(rowsOf(log.bytes(), DataFormat::csv, CsvStart::byteOrderMark).starts_with("\xef\xbb\xbf" + header));
  EXPECT_TRUE(rowsOf(log.bytes(), DataFormat::csv).starts_with(header));
  EXPECT_EQ("\xef\xbb\xbfsection,position,track,driver,lap_time,mph\r\n",
            recordsOutput({}, DataFormat::csv, CsvStart::byteOrderMark));
  EXPECT_TRUE(rowsOf(log.bytes(), DataFormat::json, CsvStart::byteOrderMark).starts_with("[\n"));
}

// The text form set aside in a scratch file as it grows is the same text;
// a scratch file that fills up ends it with the words of a history too long.
TEST(DataOutput, HistoryTextSetAsideIsTheSameText) {
  const std::string log = threeRuns();
  for (const std::size_t heldLimit : {std::size_t{0}, std::size_t{700}, HistoryTextWriter::defaultHeldLimit}) {
    SCOPED_TRACE(heldLimit);
    std::string text;
    std::size_t opened = 0;
    HistoryTextWriter writer([&text](std::string_view piece) { text += piece; },
                             [&opened] {
                               ++opened;
                               return std::make_unique<testing::MemoryScratchFile>();
                             },
                             heldLimit);
    LogReader reader(writer.sink(), RowsGiven::changed);
    reader.bytes(log);
    reader.end();
    writer.finish();
    EXPECT_EQ(textOf(historyOf(log)), text);
    EXPECT_EQ(heldLimit == HistoryTextWriter::defaultHeldLimit ? 0u : 1u, opened);
  }
  HistoryTextWriter full([](std::string_view) {}, [] { return std::make_unique<testing::MemoryScratchFile>(100); }, 0);
  LogReader reader(full.sink(), RowsGiven::changed);
  EXPECT_THROW(
      {
        reader.bytes(log);
        reader.end();
      },
      HistoryTooLong);
}

std::size_t characters(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Every line of a text: within 80 columns and without trailing spaces.
std::size_t checkedLines(const std::string& text) {
  std::istringstream lines(text);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_LE(characters(line), 80u) << line;
    EXPECT_FALSE(line.ends_with(' ')) << line;
  }
  return count;
}

TEST(DataOutput, TextStaysWithinEightyColumns) {
  WrittenLog log;
  log.run({2026, 3, 9, 7, 5, 9, 0}, {{1, {std::string(200, '\xdb'), "Twenty_Three_Characters", "x"}}},
          {{1, "1E-30"}});
  log.run({2026, 3, 10, 7, 5, 9, 0}, {}, {{1, "1E+30"}});
  const std::string text = textOf(historyOf(log.bytes()));
  EXPECT_GT(checkedLines(text), 48u * 2);
  EXPECT_NE(std::string::npos,
            text.find("  2026-03-09 07:05:09  Twenty Three Characters\n" + std::string(51, ' ') + "180.8038 mph\n"));
  EXPECT_EQ("The log holds no report.\n", textOf(RecordHistory{}));

  // The records: a speed in E-notation too long for its row stands on a
  // line of its own, after a short name or a long one; the longest that fits
  // stays in its row.
  const TrackEntry& watkins = trackTable()[15];
  const std::vector<CurrentRecord> records = {
      {SectionKind::PlayerBest, 16, &watkins, "Player One", "1", "-1.234568E+07"},
      {SectionKind::OpponentBest, 16, &watkins, "Twenty Three Characters", "1", "1.234568E+07"},
      {SectionKind::TrackRecords, 16, &watkins, "Dale", "31123", "-.0000001"},
  };
  const std::string listed = recordsOutput(records, DataFormat::text);
  EXPECT_EQ(13u, checkedLines(listed));
  EXPECT_NE(std::string::npos, listed.find("16  Watkins Glen International      Player One\n    -1.234568E+07 mph\n"));
  EXPECT_NE(std::string::npos,
            listed.find("16  Watkins Glen International      Twenty Three Characters\n    1.234568E+07 mph\n"));
  EXPECT_NE(std::string::npos, listed.find("Dale" + std::string(26, ' ') + "-.0000001 mph\n"));
}

}  // namespace
}  // namespace torvelin
