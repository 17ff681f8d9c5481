#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "vga/page_raster.h"

namespace torvelin {
namespace {

// The pixel row `line` (0 to 15) of the cell at `row`, `column` as a byte,
// the leftmost pixel in the top bit; fails when a pixel is in neither the
// cell's colour nor colour 0.
unsigned cellLine(const PagePixels& page, int row, int column, int line, std::uint8_t colour) {
  unsigned bits = 0;
  for (int x = 0; x < glyphWidth; ++x) {
    const std::uint8_t pixel = page.at((column - 1) * glyphWidth + x, (row - 1) * glyphHeight + line);
    EXPECT_TRUE(pixel == colour || pixel == 0) << "pixel " << int(pixel);
    bits = (bits << 1) | (pixel == colour && colour != 0 ? 1u : 0u);
  }
  return bits;
}

int countNonZero(const PagePixels& page, int fromY, int toY) {
  int count = 0;
  for (int y = fromY; y < toY; ++y) {
    for (int x = 0; x < pageWidth; ++x) count += page.at(x, y) != 0;
  }
  return count;
}

TEST(PageRaster, DrawsEachGlyphsRowsOfTheVgaFont) {
  // Rows of the VGA BIOS 8 x 16 glyphs, taken from the font's printed charts.
  struct Case {
    std::uint8_t code;
    int line;
    unsigned bits;
  } cases[] = {
      {'A', 0, 0x00},  {'A', 2, 0x10},  {'A', 3, 0x38},  {'A', 7, 0xFE},  {'A', 12, 0x00},
      {'g', 12, 0x0C}, {'g', 14, 0x78},  // a descender reaches the cell's lower rows
      {0x01, 2, 0x7E}, {0x01, 4, 0xA5},  // the smiling face drawn for code 1
      {0xB0, 0, 0x11}, {0xB0, 1, 0x44},  // light shade
      {0xDB, 0, 0xFF}, {0xDB, 15, 0xFF},  // full block fills the whole cell
      {0xDF, 6, 0xFF}, {0xDF, 7, 0x00},  // upper half block
      {0xE1, 3, 0xCC},                   // sharp s / beta
      // Where the BIOS font differs from the Linux console's: a dash from the
      // cell's left edge, a dotted zero, an at sign one row lower and the
      // integral's upper half with a shorter hook.
      {'-', 7, 0xFE}, {'0', 6, 0xDB}, {'0', 4, 0xC3}, {'@', 2, 0x00}, {'@', 3, 0x7C}, {0xF4, 5, 0x18},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.setColour(14);
    screen.moveCursor(3, 5);
    screen.drawGlyph(c.code);
    const PagePixels page = rasterisePage(screen);
    EXPECT_EQ(c.bits, cellLine(page, 3, 5, c.line, 14)) << "code " << int(c.code) << " line " << c.line;
    int litInCell = 0;
    for (int line = 0; line < glyphHeight; ++line) litInCell += std::popcount(cellLine(page, 3, 5, line, 14));
    EXPECT_EQ(litInCell, countNonZero(page, 0, pageHeight)) << "drawn outside the cell, code " << int(c.code);
  }
}

TEST(PageRaster, BlankCellsDrawNothing) {
  ScreenModel screen;
  screen.setColour(15);
  screen.write(" ");
  screen.drawGlyph(0xFF);  // the blank of the upper half
  screen.drawGlyph(0);     // code 0 is blank whatever the font holds for it
  screen.setColour(0);
  screen.write("ink in the background colour");
  EXPECT_EQ(0, countNonZero(rasterisePage(screen), 0, pageHeight));
}

TEST(PageRaster, BoxDrawingGlyphsJoinAcrossCells) {
  ScreenModel screen;
  screen.setColour(7);
  // A double-lined box four cells wide and three high, and a single
  // horizontal line across the whole screen width below it.
  screen.write("\xC9\xCD\xCD\xBB\r\xBA  \xBA\r\xC8\xCD\xCD\xBC\r");
  screen.write(std::string(80, '\xC4'));
  const PagePixels page = rasterisePage(screen);

  // The single line: one pixel row lit from the first pixel to the last.
  const int lineY = 3 * glyphHeight + 7;
  for (int x = 0; x < pageWidth; ++x) ASSERT_EQ(7, page.at(x, lineY)) << x;
  // The box's top edge: its outer and inner lines unbroken from corner to
  // corner, across every cell boundary.
  for (int x = 2; x <= 4 * glyphWidth - 3; ++x) EXPECT_EQ(7, page.at(x, 5)) << x;
  for (int x = 5; x <= 4 * glyphWidth - 6; ++x) EXPECT_EQ(7, page.at(x, 7)) << x;
  // The left edge: both lines unbroken down the cells of three rows.
  for (int y = 5; y <= 2 * glyphHeight + 7; ++y) EXPECT_EQ(7, page.at(2, y)) << y;
  for (int y = 7; y <= 2 * glyphHeight + 5; ++y) EXPECT_EQ(7, page.at(5, y)) << y;
  // Inside the box nothing is lit.
  EXPECT_EQ(0, page.at(12, glyphHeight + 8));
}

TEST(PageRaster, DrawsEveryColourAsItsPaletteIndex) {
  ScreenModel screen;
  for (int colour = 1; colour <= 15; ++colour) {
    screen.setColour(colour);
    screen.drawGlyph(0xDB);
  }
  const PagePixels page = rasterisePage(screen);
  for (int colour = 1; colour <= 15; ++colour) {
    for (int line = 0; line < glyphHeight; ++line) {
      EXPECT_EQ(0xFFu, cellLine(page, 1, colour, line, static_cast<std::uint8_t>(colour))) << colour;
    }
  }
  // A cell drawn over takes the new glyph and colour entirely.
  screen.moveCursor(1, 1);
  screen.setColour(2);
  screen.write("-");
  const PagePixels over = rasterisePage(screen);
  for (int line = 0; line < glyphHeight; ++line) EXPECT_EQ(line == 7 ? 0xFEu : 0u, cellLine(over, 1, 1, line, 2));
}

TEST(PageRaster, AScrollMovesThePixelsUpOneCellAndRowThirtyStaysBlack) {
  ScreenModel screen;
  for (int row = 1; row <= 29; ++row) {
    screen.setColour(row % 15 + 1);
    screen.write("row " + std::to_string(row) + " \xDB\xB1\xC5");
    if (row < 29) screen.lineEnd();
  }
  const PagePixels before = rasterisePage(screen);
  screen.lineEnd();  // from row 29: the window scrolls
  screen.write("\xDB");
  const PagePixels after = rasterisePage(screen);

  for (int y = 0; y < 28 * glyphHeight; ++y) {
    for (int x = 0; x < pageWidth; ++x) {
      ASSERT_EQ(before.at(x, y + glyphHeight), after.at(x, y)) << x << "," << y;
    }
  }
  // Row 29 holds only the new block; row 30 is never written.
  EXPECT_EQ(glyphWidth * glyphHeight, countNonZero(after, 28 * glyphHeight, 29 * glyphHeight));
  EXPECT_EQ(0, countNonZero(before, 29 * glyphHeight, pageHeight));
  EXPECT_EQ(0, countNonZero(after, 29 * glyphHeight, pageHeight));
}

TEST(PageRaster, ReusesThePagesStorageForTheNextScreen) {
  ScreenModel screen;
  screen.write("\xDB");
  PagePixels page = rasterisePage(screen);
  screen.clear();
  rasterisePage(screen, page);
  EXPECT_EQ(0, countNonZero(page, 0, pageHeight));
}

}  // namespace
}  // namespace torvelin
