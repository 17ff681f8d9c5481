#include "speed/row_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
