// The text of a page image, read back by its glyphs: one line a row of the
// screen, in UTF-8, without the blanks at its end.
// Usage: page_text PAGE.png   (exit status 1 for an image that is no page)

#include <iostream>
#include <string>

#include "screen/cp437.h"
#include "support/page_cells.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: page_text PAGE.png\n";
    return 2;
  }
  using namespace torvelin;
  try {
    const ScreenCells cells = testing::cellsOfPage(testing::readIndexedPng(testing::readFileBytes(argv[1])));
    for (int row = 0; row < screenRows; ++row) {
      std::string codes;
      for (int column = 0; column < screenColumns; ++column) {
        const ScreenCell& cell = cells[static_cast<std::size_t>(row * screenColumns + column)];
        codes.push_back(cell.code == 0 ? ' ' : static_cast<char>(cell.code));
      }
      std::cout << cp437ToUtf8(codes.substr(0, codes.find_last_not_of(' ') + 1)) << "\n";
    }
  } catch (const std::exception& error) {
    std::cerr << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
