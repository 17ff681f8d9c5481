#include "support/page_cells.h"

#include <algorithm>
#include <array>
#include <string>

#include "vga/page_raster.h"

namespace torvelin::testing {
namespace {

std::string cellName(int row, int column) {
  return "the cell at row " + std::to_string(row) + " column " + std::to_string(column);
}

ScreenCell cellOfPage(const IndexedPng& page, int row, int column) {
  std::array<std::uint8_t, glyphHeight> lines{};
  std::uint8_t colour = 0;
  for (int line = 0; line < glyphHeight; ++line) {
    for (int x = 0; x < glyphWidth; ++x) {
      const std::uint8_t pixel =
          page.indices[static_cast<std::size_t>(((row - 1) * glyphHeight + line) * pageWidth +
                                                (column - 1) * glyphWidth + x)];
      if (pixel == 0) continue;
      if (colour != 0 && pixel != colour) throw PageCellsError(cellName(row, column) + " has two colours");
      colour = pixel;
      lines[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80u >> x);
    }
  }
  if (colour == 0) return {};
  for (int code = 1; code < 256; ++code) {
    if (std::equal(lines.begin(), lines.end(), vgaFont.begin() + code * glyphHeight)) {
      return {static_cast<std::uint8_t>(code), colour};
    }
  }
  throw PageCellsError(cellName(row, column) + " is no glyph of the font");
}

}  // namespace

ScreenCells cellsOfPage(const IndexedPng& page) {
  if (page.width != pageWidth || page.height != pageHeight) throw PageCellsError("the page is not 640 x 480");
  ScreenCells cells{};
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      cells[static_cast<std::size_t>((row - 1) * screenColumns + column - 1)] = cellOfPage(page, row, column);
    }
  }
  return cells;
}

}  // namespace torvelin::testing
