#include "vga/page_raster.h"

namespace torvelin {
namespace {

void drawCell(const ScreenCell& cell, std::uint8_t* topLeft) {
  const std::size_t glyph = static_cast<std::size_t>(cell.code) * glyphHeight;
  for (int line = 0; line < glyphHeight; ++line) {
    std::uint8_t* pixel = topLeft + static_cast<std::ptrdiff_t>(line * pageWidth);
    // Code 0 is blank whatever the font draws for it.
    const unsigned bits = cell.code == 0 ? 0u : vgaFont[glyph + static_cast<std::size_t>(line)];
    for (int x = 0; x < glyphWidth; ++x) {
      pixel[x] = (bits & (0x80u >> x)) != 0 ? cell.colour : std::uint8_t{0};
    }
  }
}

}  // namespace

void rasterisePage(const ScreenModel& screen, PagePixels& page) {
  page.indices.resize(static_cast<std::size_t>(pageWidth * pageHeight));
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const std::size_t topLeft =
          static_cast<std::size_t>((row - 1) * glyphHeight * pageWidth + (column - 1) * glyphWidth);
      drawCell(screen.cell(row, column), page.indices.data() + topLeft);
    }
  }
}

PagePixels rasterisePage(const ScreenModel& screen) {
  PagePixels page;
  rasterisePage(screen, page);
  return page;
}

}  // namespace torvelin
