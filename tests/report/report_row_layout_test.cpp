#include "report/report_row_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "speed/lap_speed.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using Lines = std::vector<std::string>;

const TrackEntry& atlanta() { return trackTable()[0]; }
const std::string atlantaTail = "Atlanta Motor Speedway          180.0893 mph";

ReportRow rowFor(std::string name, std::string lapTime = "31123") {
  return ReportRow{std::move(name), &atlanta(), std::move(lapTime)};
}

std::string spaces(std::size_t count) { return std::string(count, ' '); }

TEST(FormatRow, LaysTheRowOutInFixedColumns) {
  const Lines lines = formatLogRow(rowFor("Driver One"));
  ASSERT_EQ(1u, lines.size());
  const std::string& row = lines[0];
  EXPECT_EQ("Driver One" + spaces(12) + atlantaTail, row);
  EXPECT_EQ(66u, row.size());
  EXPECT_EQ(atlanta().displayName, row.substr(22, 31));
  EXPECT_EQ(" 180.0893 mph", row.substr(53));

  const Lines negative = formatScreenRow(rowFor("Driver One", "-31123"), 10);
  ASSERT_EQ(1u, negative.size());
  EXPECT_EQ("-180.0893 mph", negative[0].substr(53));
}

TEST(FormatLogRow, BreaksTheRowWhereTheCountedNameReachesPastColumn22) {
  const std::string name22(22, 'n');
  const std::string name23(23, 'n');
  const std::string name85(85, 'n');
  const std::string name260(260, 'n');
  const std::pair<std::string, Lines> cases[] = {
      {"", {spaces(22) + atlantaTail}},
      {name22, {name22 + atlantaTail}},
      {name23, {name23, spaces(22) + atlantaTail}},
      {name85, {name85, spaces(22) + atlantaTail}},
      // The log counts columns modulo 256.
      {name260, {name260 + spaces(18) + atlantaTail}},
      // Control characters do not count in the log; a carriage return
      // starts the count again.
      {"Ann\tLee", {"Ann\tLee" + spaces(16) + atlantaTail}},
      {std::string(30, 'x') + "\rDEFG", {std::string(30, 'x') + "\rDEFG" + spaces(18) + atlantaTail}},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(expected, formatLogRow(rowFor(name))) << "name of " << name.size() << " characters";
  }
}

// The screen's column is the console's: it knows where wraps and tabs left
// the cursor.
TEST(FormatScreenRow, BreaksTheRowWhereTheConsolesColumnReachesPastColumn22) {
  const std::string name22(22, 'n');
  const std::string name23(23, 'n');
  const std::string name80(80, 'n');
  const std::string name85(85, 'n');
  const struct Case {
    std::string name;
    int column;
    Lines expected;
  } cases[] = {
      {"", 0, {spaces(22) + atlantaTail}},
      {name22, 22, {name22 + atlantaTail}},
      {name23, 23, {name23, spaces(22) + atlantaTail}},
      // Wrapped after 80 columns, the last 5 characters stand on the screen
      // line where the tail starts in column 23.
      {name85, 5, {name85 + spaces(17) + atlantaTail}},
      {name80, 80, {name80, spaces(22) + atlantaTail}},
      {"a\tb", 8, {"a\tb" + spaces(14) + atlantaTail}},
      {"ab", 23, {"ab", spaces(22) + atlantaTail}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, formatScreenRow(rowFor(c.name), c.column))
        << "name of " << c.name.size() << " characters, column " << c.column;
  }
}

TEST(FormatRow, AFailingLapTimeGivesNoText) {
  for (const char* lapTime : {"0", "1E-32", "31123.5%", "1E400"}) {
    EXPECT_THROW(formatLogRow(rowFor("Driver One", lapTime)), RunFailure) << lapTime;
    EXPECT_THROW(formatScreenRow(rowFor("Driver One", lapTime), 10), RunFailure) << lapTime;
  }
}

// A name of `length` characters from `alphabet`, begun at a place of its
// own for each track, so that the names' spaces and uncounted characters
// fall differently.
std::string nameOf(std::size_t length, std::string_view alphabet, std::size_t track) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name += alphabet[(i * 7 + length + track * 3) % alphabet.size()];
  return name;
}

std::string withoutSpacesAround(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every name length the program meets in a row, on every track, with names
// of plain letters and spaces and names of every character a line can hold,
// and speeds of every printed form.
TEST(ParseRow, ReadsBackEveryRowTheLogsWriterMakes) {
  std::string everyCharacter;
  for (int c = 1; c < 256; ++c) {
    if (c != '\n') everyCharacter += static_cast<char>(c);  // a line end ends the log's line
  }
  const std::string alphabets[] = {"Ab c  D", everyCharacter};
  const char* lapTimes[] = {"31123", "-31123", "1E-20", "7", "0.0001"};
  for (std::size_t t = 0; t < trackCount; ++t) {
    const TrackEntry& track = trackTable()[t];
    for (std::size_t length = 0; length <= 300; ++length) {
      for (const std::string& alphabet : alphabets) {
        for (const char* lapTime : lapTimes) {
          const ReportRow row{nameOf(length, alphabet, t), &track, lapTime};
          const Lines lines = formatLogRow(row);
          const std::optional<RowFields> read =
              lines.size() == 1 ? parseRow(lines[0], track) : parseRow(lines[0], lines[1], track);
          ASSERT_TRUE(read) << track.displayName << ", name of " << length << ", " << lapTime;
          EXPECT_EQ(withoutSpacesAround(row.driverName), read->driver) << track.displayName << ", name of " << length;
          EXPECT_EQ(speedField(lapSpeed(track, lapTime)), read->mph) << track.displayName << ", " << lapTime;
        }
      }
    }
  }
}

TEST(ParseRow, ReadsOnlyTheRowOfTheTrackGivenInItsOwnLayout) {
  const TrackEntry& bristol = trackTable()[1];
  const std::string row = "Driver One" + spaces(12) + atlantaTail;
  const std::string rest = spaces(22) + atlantaTail;
  const std::string longName(30, 'n');
  const struct Case {
    const char* label;
    Lines lines;
    const TrackEntry* track;
    std::optional<std::pair<std::string, std::string>> read;
  } cases[] = {
      {"a row", {row}, &atlanta(), {{"Driver One", "180.0893"}}},
      {"another track's row", {row}, &bristol, {}},
      {"a row with a space less", {"Driver One" + spaces(11) + atlantaTail}, &atlanta(), {}},
      {"a row with a space more", {"Driver One" + spaces(13) + atlantaTail}, &atlanta(), {}},
      {"a row without its unit", {row.substr(0, row.size() - 3)}, &atlanta(), {}},
      {"a row whose speed is no printed number",
       {"Driver One" + spaces(12) + std::string(atlanta().displayName) + " 1.2.3 mph"}, &atlanta(), {}},
      {"a negative speed", {"Driver One" + spaces(12) + std::string(atlanta().displayName) + "-5 mph"}, &atlanta(),
       {{"Driver One", "-5"}}},
      {"the exponent form", {"x" + spaces(21) + std::string(atlanta().displayName) + " 1.5E+20 mph"}, &atlanta(),
       {{"x", "1.5E+20"}}},
      {"a long name and the rest", {longName, rest}, &atlanta(), {{longName, "180.0893"}}},
      {"a long name and another track's rest", {longName, rest}, &bristol, {}},
      {"a name short enough for the row's own line", {std::string(22, 'n'), rest}, &atlanta(), {}},
      // The log counts the columns modulo 256: 260 characters stand in
      // column 4.
      {"a name past 255 columns on its own line", {std::string(260, 'n'), rest}, &atlanta(), {}},
      {"a name past 255 columns and its padding", {std::string(260, 'n') + spaces(18) + atlantaTail}, &atlanta(),
       {{std::string(260, 'n'), "180.0893"}}},
      {"the rest after a space more", {longName, " " + rest}, &atlanta(), {}},
  };
  for (const Case& c : cases) {
    const std::optional<RowFields> read =
        c.lines.size() == 1 ? parseRow(c.lines[0], *c.track) : parseRow(c.lines[0], c.lines[1], *c.track);
    ASSERT_EQ(c.read.has_value(), read.has_value()) << c.label;
    if (read) {
      EXPECT_EQ(c.read->first, read->driver) << c.label;
      EXPECT_EQ(c.read->second, read->mph) << c.label;
    }
  }
}

TEST(CountedColumnAfter, CountsPrintableCharactersAfterTheLastReturnModulo256) {
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {"Driver One", 10},
      {"a\tb\nc", 3},
      {"abc\rde", 2},
      {"abc\r", 0},
      {"a\rb\rcd", 2},
      {"\x80\xff\x7f", 3},
      {std::string(256, 'x'), 0},
      {std::string(511, 'x'), 255},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(expected, countedColumnAfter(text)) << "text of " << text.size() << " characters";
  }
}

}  // namespace
}  // namespace torvelin
