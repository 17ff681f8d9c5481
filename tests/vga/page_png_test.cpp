#include <gtest/gtest.h>

#include <filesystem>

#include "command_line/program_version.h"
#include "screen/palette.h"
#include "support/png_reading.h"
#include "vga/page_png.h"

namespace torvelin {
namespace {

using testing::readIndexedPng;
using testing::readRgbPng;

// A page with what a report page holds: colours 15, 14, 7 and 10, a row
// broken by a long name, a prompt; and the glyphs a terminal cannot show
// alike: box drawing, shades, control pictures.
ScreenModel samplePage() {
  ScreenModel screen;
  screen.setColour(15);
  screen.write(std::string(79, '-'));
  screen.lineEnd();
  screen.setColour(14);
  screen.write("         Best Player Lap Speeds");
  screen.lineEnd();
  screen.setColour(7);
  screen.write("Ann Driver             Atlanta Motor Speedway          175.123 mph");
  screen.lineEnd();
  screen.setColour(10);
  screen.write("\xC9\xCD\xCD\xCD\xBB \xB0\xB1\xB2\xDB \x01\x02\x03\x04\x05\x06 \xE0\xE1\xE2\xE3 \x9B\x9C\x9D");
  screen.lineEnd();
  for (int colour = 0; colour < 16; ++colour) {
    screen.setColour(colour);
    screen.write("\xDB\xDB");
  }
  screen.lineEnd();
  screen.setColour(15);
  screen.write("Press Enter to continue");
  return screen;
}

TEST(PagePng, IsFourBitIndexedWithThePaletteSquarePixelsAndTheSoftware) {
  const ScreenModel screen = samplePage();
  const PagePixels pixels = rasterisePage(screen);
  const testing::IndexedPng image = readIndexedPng(vga::encodePagePng(pixels));

  EXPECT_EQ(640, image.width);
  EXPECT_EQ(480, image.height);
  EXPECT_EQ(4, image.bitDepth);
  ASSERT_EQ(16u, image.palette.size());
  const std::array<std::uint8_t, 3> expected[] = {
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},   {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(expected[i], image.palette[i]) << i;
  EXPECT_TRUE(image.hasPhysicalSize);
  EXPECT_EQ(image.pixelsPerUnitX, image.pixelsPerUnitY);
  EXPECT_EQ("Torvelin " + std::string(programVersion), image.texts.at("Software"));
  EXPECT_FALSE(image.hasTime) << "a time would make identical screens differ";
  EXPECT_EQ(pixels.indices, image.indices);
}

TEST(PagePng, IdenticalScreensGiveIdenticalBytes) {
  const std::string first = vga::encodePagePng(rasterisePage(samplePage()));
  EXPECT_EQ(first, vga::encodePagePng(rasterisePage(samplePage())));
  ScreenModel changed = samplePage();
  changed.write(".");
  EXPECT_NE(first, vga::encodePagePng(rasterisePage(changed)));
  // A page of text compresses far below its 150 KiB of pixels.
  EXPECT_LT(first.size(), 16u * 1024u);
}

// The sample page as a viewer shows it, pixel for pixel. When it differs,
// the image made now is written beside the expected one, for a look.
TEST(PagePng, MatchesTheGoldenPage) {
  const std::string golden = std::string(TORVELIN_GOLDEN_DIR) + "/sample-page.png";
  EXPECT_TRUE(testing::matchesGoldenImage(golden, vga::encodePagePng(rasterisePage(samplePage()))))
      << "the page differs from " << golden << "; see the .actual.png beside it";
}

// A line for a stream: the glyphs of the page's font in their colour, the
// rest transparent, as small as the text.
TEST(OverlayPng, IsTheLinesInThePagesFontOnATransparentBackground) {
  const std::vector<std::string> lines = {"Pocono \x1a 180.8 mph", "Ward"};
  const LinePixels pixels = rasteriseLines(lines, colours::white);
  const testing::IndexedPng png =
      testing::readIndexedPng(vga::encodeOverlayPng(pixels.width, pixels.height, pixels.indices));
  EXPECT_EQ(static_cast<int>(lines[0].size()) * glyphWidth, png.width);
  EXPECT_EQ(2 * glyphHeight, png.height);
  EXPECT_EQ((std::vector<std::uint8_t>{0}), png.alphas);
  // Each glyph as the page draws it: the arrow of the first line, and
  // nothing to the right of the shorter second one.
  ScreenModel screen;
  screen.setColour(colours::white);
  screen.write(lines[0]);
  const PagePixels page = rasterisePage(screen);
  for (int y = 0; y < glyphHeight; ++y) {
    for (int x = 0; x < png.width; ++x) {
      ASSERT_EQ(page.at(x, y), png.indices[static_cast<std::size_t>(y * png.width + x)]) << x << "," << y;
    }
  }
  for (int y = glyphHeight; y < png.height; ++y) {
    for (int x = 4 * glyphWidth; x < png.width; ++x) EXPECT_EQ(0, png.indices[static_cast<std::size_t>(y * png.width + x)]);
  }
}

}  // namespace
}  // namespace torvelin
