#include "vga/page_raster.h"

#include <algorithm>

namespace torvelin {
namespace {

// The cell's glyph at `topLeft` of an image `stride` pixels wide.
void drawCell(const ScreenCell& cell, std::uint8_t* topLeft, int stride = pageWidth) {
  const std::size_t glyph = static_cast<std::size_t>(cell.code) * glyphHeight;
  for (int line = 0; line < glyphHeight; ++line) {
    std::uint8_t* pixel = topLeft + static_cast<std::ptrdiff_t>(line * stride);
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

LinePixels rasteriseLines(const std::vector<std::string>& lines, std::uint8_t colour) {
  LinePixels image;
  for (const std::string& line : lines) image.width = std::max(image.width, static_cast<int>(line.size()) * glyphWidth);
  image.height = static_cast<int>(lines.size()) * glyphHeight;
  image.indices.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      const std::size_t topLeft = row * glyphHeight * static_cast<std::size_t>(image.width) + column * glyphWidth;
      drawCell({static_cast<std::uint8_t>(lines[row][column]), colour}, image.indices.data() + topLeft, image.width);
    }
  }
  return image;
}

PagePixels rasterisePage(const ScreenModel& screen) {
  PagePixels page;
  rasterisePage(screen, page);
  return page;
}

}  // namespace torvelin
