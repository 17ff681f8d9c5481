#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_model.h"
#include "support/failure_of.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(ScreenModel, WritesTextAsTheDisplayDoes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;  // rows 1, 2, ... as text
    int row, column;                // the cursor afterwards
    int bells = 0;
  } cases[] = {
      {"plain text", "Hello", {"Hello"}, 1, 6},
      {"wraps after column 80", repeat('a', 85), {repeat('a', 80), "aaaaa"}, 2, 6},
      {"a full row waits in column 81", repeat('b', 80), {repeat('b', 80), ""}, 1, 81},
      {"a line end after a full row leaves no empty row", repeat('b', 80) + "\rx", {repeat('b', 80), "x"}, 2, 2},
      {"CR and LF both start a new line", "one\rtwo\nthree", {"one", "two", "three"}, 3, 6},
      {"tab to the next 8k+1 column", "ab\tc\td", {"ab      c       d"}, 1, 18},
      {"tab at column 1 still moves", "\tx", {"        x"}, 1, 10},
      {"tab at column 80 ends the row", repeat('c', 79) + "\t", {repeat('c', 79)}, 1, 81},
      {"11 homes the cursor", "abc\x0b" "Z", {"Zbc"}, 1, 2},
      {"12 clears the window", "abc\rdef\x0c" "Z", {"Z", ""}, 1, 2},
      {"28 to 31 move within the window", "ab\x1d\x1dX\x1c\x1cY\x1f\x1eZ", {"Xb YZ"}, 1, 6},
      {"moves stop at the window's edges", "\x1e\x1d" "A", {"A"}, 1, 2},
      {"down stops at row 29", std::string(40, '\x1f') + "Q", {}, 29, 2},
      {"7 rings the bell and draws nothing", "a\x07" "b", {"ab"}, 1, 3, 1},
      {"other control codes are glyphs", std::string("\x1b[2J\x9b\x01\x00", 8), {"\x1b[2J\x9b\x01"}, 1, 9},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.write(c.text);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(c.rows[i], screen.rowText(static_cast<int>(i) + 1)) << c.what << ", row " << i + 1;
    }
    EXPECT_EQ(c.row, screen.row()) << c.what;
    EXPECT_EQ(c.column, screen.column()) << c.what;
    EXPECT_EQ(c.bells, screen.takeBells()) << c.what;
    // The column the text would leave, found without writing it.
    ScreenModel untouched;
    EXPECT_EQ(c.column - 1, untouched.columnAfter(c.text)) << c.what;
    EXPECT_EQ(ScreenModel().cells(), untouched.cells()) << c.what;
    EXPECT_EQ(1, untouched.column()) << c.what;
  }
}

// From any column, a wrapped line and column 81 included.
TEST(ScreenModel, TheColumnAfterATextIsTheOneWritingItLeaves) {
  const std::string texts[] = {"", "a", "ab\tc", repeat('n', 79), repeat('n', 80), repeat('n', 81), repeat('n', 300)};
  for (const std::size_t before : {0u, 1u, 40u, 79u, 80u, 81u, 160u}) {
    for (const std::string& text : texts) {
      ScreenModel screen;
      screen.write(repeat('x', before));
      ScreenModel written = screen;
      written.write(text);
      EXPECT_EQ(written.column() - 1, screen.columnAfter(text)) << before << " before, " << text.size() << " written";
    }
  }
}

TEST(ScreenModel, ScrollsTheWindowAndNeverRowThirty) {
  ScreenModel screen;
  for (int line = 1; line <= 31; ++line) {
    screen.write("line " + std::to_string(line));
    screen.lineEnd();
  }
  // 31 line ends from row 1: three of them scrolled.
  EXPECT_EQ(3u, screen.scrollCount());
  EXPECT_EQ("line 4", screen.rowText(1));
  EXPECT_EQ("line 31", screen.rowText(28));
  EXPECT_EQ("", screen.rowText(29));
  EXPECT_EQ("", screen.rowText(30));
  EXPECT_EQ(29, screen.row());
  EXPECT_EQ(1, screen.column());

  // Wrapping from the last cell of row 29 scrolls as well.
  screen.write(repeat('w', 81));
  EXPECT_EQ(repeat('w', 80), screen.rowText(28));
  EXPECT_EQ("w", screen.rowText(29));
  EXPECT_EQ("", screen.rowText(30));
}

TEST(ScreenModel, ColoursFollowSetColourAndClearKeepsIt) {
  ScreenModel screen;
  screen.setColour(14);
  screen.write("a");
  screen.setColour(7);
  screen.write("b");
  EXPECT_EQ(14, screen.cell(1, 1).colour);
  EXPECT_EQ(7, screen.cell(1, 2).colour);
  screen.setColour(15);
  screen.clear();
  EXPECT_EQ(ScreenCell{}, screen.cell(1, 1));
  EXPECT_EQ(1, screen.row());
  EXPECT_EQ(1, screen.column());
  screen.write("c");
  EXPECT_EQ(15, screen.cell(1, 1).colour);
  // Scrolled-in rows are blank, in colour 0.
  screen.moveCursor(29, 1);
  screen.write("x");
  screen.lineEnd();
  EXPECT_EQ(ScreenCell{}, screen.cell(29, 1));
}

TEST(ScreenModel, RefusesColoursOutsideTheSixteen) {
  for (int colour : {-1, 16, 255}) {
    ScreenModel screen;
    screen.setColour(10);
    EXPECT_EQ(message::illegalFunctionCall, testing::failureOf([&] { screen.setColour(colour); })) << colour;
    EXPECT_EQ(10, screen.colour());
  }
  ScreenModel screen;
  for (int colour : {0, 15}) {
    screen.setColour(colour);
    EXPECT_EQ(colour, screen.colour());
  }
}

}  // namespace
}  // namespace torvelin
