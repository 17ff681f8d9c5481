#include <gtest/gtest.h>

#include <string>

#include "screen/screen_renderer.h"
#include "support/character_sets.h"

namespace torvelin {
namespace {

// The frame with every escape sequence taken out: what the terminal prints.
std::string printedPart(const std::string& frame) {
  std::string printed;
  for (std::size_t at = 0; at < frame.size(); ++at) {
    if (frame[at] != '\x1b') {
      printed.push_back(frame[at]);
      continue;
    }
    EXPECT_EQ('[', frame.at(at + 1)) << "only CSI sequences are sent";
    at += 2;
    while (at < frame.size() && !(frame[at] >= 0x40 && frame[at] <= 0x7e)) ++at;
  }
  return printed;
}

TEST(ScreenRenderer, NeverSendsAByteOfTheDataRaw) {
  ScreenModel screen;
  for (int code = 0; code < 256; ++code) screen.drawGlyph(static_cast<std::uint8_t>(code));
  ScreenRenderer renderer(ColourMode::Sixteen, {30, 80}, testing::utf8Glyphs());
  const std::string printed = printedPart(renderer.render(screen, false, false));
  // Decode the UTF-8 and look at every code point.
  std::size_t glyphs = 0;
  for (std::size_t at = 0; at < printed.size(); ++glyphs) {
    const auto lead = static_cast<unsigned char>(printed[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(printed[at + i]) & 0x3Fu);
    EXPECT_FALSE(value < 0x20 || (value >= 0x7F && value <= 0x9F)) << "control U+" << std::hex << static_cast<std::uint32_t>(value);
    at += length;
  }
  EXPECT_EQ(256u, glyphs);
  EXPECT_NE(std::string::npos, printed.find("\u263a\u263b\u2665"));  // codes 1 to 3
  EXPECT_NE(std::string::npos, printed.find("\u2190\u221f"));       // codes 27 and 28
  EXPECT_NE(std::string::npos, printed.find("~\u2302\u00c7"));      // codes 126 to 128
  EXPECT_NE(std::string::npos, printed.find("\u00a2"));             // code 155
}

// A terminal whose locale has an 8-bit character set gets each glyph in that
// set, and "?" for the glyphs the set lacks; never UTF-8.
TEST(ScreenRenderer, SendsTheGlyphsInTheTerminalsCharacterSet) {
  ScreenModel screen;
  screen.write("A\x82\x9c\xe1\xb0\x01\xff");  // A é £ ß ░ ☺ no-break space
  ScreenRenderer renderer(ColourMode::Sixteen, {30, 80}, GlyphEncoding(testing::Latin1CharacterSet()));
  EXPECT_EQ("A\xe9\xa3\xdf??\xa0", printedPart(renderer.render(screen, false, false)));
}

TEST(ScreenRenderer, MapsTheColoursToTheTerminal) {
  struct Case {
    ColourMode mode;
    int colour;
    std::string sequence;
  } cases[] = {
      {ColourMode::Sixteen, 1, "\x1b[34m"},  {ColourMode::Sixteen, 4, "\x1b[31m"},
      {ColourMode::Sixteen, 6, "\x1b[33m"},  {ColourMode::Sixteen, 7, "\x1b[37m"},
      {ColourMode::Sixteen, 10, "\x1b[92m"}, {ColourMode::Sixteen, 14, "\x1b[93m"},
      {ColourMode::Sixteen, 15, "\x1b[97m"}, {ColourMode::TrueColour, 14, "\x1b[38;2;255;255;85m"},
      {ColourMode::TrueColour, 6, "\x1b[38;2;170;85;0m"},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.setColour(c.colour);
    screen.write("x");
    ScreenRenderer renderer(c.mode, {30, 80}, testing::utf8Glyphs());
    EXPECT_NE(std::string::npos, renderer.render(screen, false, false).find(c.sequence + "x")) << c.colour;
  }
}

TEST(ScreenRenderer, SendsOnlyTheCellsThatChanged) {
  ScreenModel screen;
  screen.write("first line");
  ScreenRenderer renderer(ColourMode::Sixteen, {30, 80}, testing::utf8Glyphs());
  EXPECT_NE(std::string::npos, renderer.render(screen, false, false).find("\x1b[2J"));
  EXPECT_EQ("", renderer.render(screen, false, false));

  screen.moveCursor(1, 7);
  screen.write("L");
  const std::string frame = renderer.render(screen, false, false);
  EXPECT_EQ("L", printedPart(frame));
  EXPECT_NE(std::string::npos, frame.find("\x1b[1;7HL"));
  EXPECT_EQ(std::string::npos, frame.find("\x1b[2J"));

  // Every cell after a glyph outside ASCII is placed on its own.
  screen.moveCursor(2, 1);
  screen.write("\x01" "ab");
  EXPECT_NE(std::string::npos, renderer.render(screen, false, false).find("\x1b[2;1H\u263a\x1b[2;2Hab"));

  renderer.invalidate();
  EXPECT_NE(std::string::npos, renderer.render(screen, false, false).find("\x1b[2J"));
}

TEST(ScreenRenderer, ShowsThePartHoldingTheCursorOnASmallTerminal) {
  ScreenModel screen;
  for (int line = 1; line <= 28; ++line) {
    screen.write("row " + std::to_string(line));
    screen.lineEnd();
  }
  screen.write(std::string(70, ' ') + "end");  // cursor at row 29, column 74
  ScreenRenderer renderer(ColourMode::Sixteen, {24, 40}, testing::utf8Glyphs());
  const std::string frame = renderer.render(screen, true, false);
  // Rows 6 to 29 and columns 35 to 74 are shown: the cursor is on the last
  // terminal row and column.
  EXPECT_EQ(std::string::npos, frame.find("row 5"));
  EXPECT_NE(std::string::npos, frame.find("end"));
  EXPECT_NE(std::string::npos, frame.find("\x1b[24;40H"));
  EXPECT_EQ(std::string::npos, frame.find("\x1b[25;"));
  EXPECT_EQ(std::string::npos, frame.find(";41H"));
}

}  // namespace
}  // namespace torvelin
