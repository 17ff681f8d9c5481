#pragma once
// The screen as the display shows it: 640 x 480 pixels, each a palette index
// of 0 to 15. Every cell is its glyph's pixels in the cell's colour and colour
// 0 elsewhere; code 0 is blank. There is no cursor in a page. Pure: the page
// images and the window both start here.

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_model.h"
#include "vga/vga_font.h"

namespace torvelin {

inline constexpr int pageWidth = screenColumns * glyphWidth;
inline constexpr int pageHeight = screenRows * glyphHeight;

struct PagePixels {
  // Row by row from the top, one palette index a pixel.
  std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(static_cast<std::size_t>(pageWidth * pageHeight));

  std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y * pageWidth + x)]; }
};

// Draws every cell of `screen` into `page`, which keeps its storage.
void rasterisePage(const ScreenModel& screen, PagePixels& page);
PagePixels rasterisePage(const ScreenModel& screen);

// Lines of code page 437 text, each a row of glyphs in `colour` on colour
// 0, as wide as the longest line.
struct LinePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // row by row from the top
};
LinePixels rasteriseLines(const std::vector<std::string>& lines, std::uint8_t colour);

}  // namespace torvelin
