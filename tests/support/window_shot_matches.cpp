// Compares a screenshot of the window with a page image, pixel for pixel.
// With --cursor, the pixels of one cursor (the two lines near the foot of a
// single cell) may differ: the page images have no cursor.
// Usage: window_shot_matches SHOT.png PAGE.png [--cursor]

#include <iostream>
#include <set>
#include <string_view>
#include <utility>

#include "support/png_reading.h"

int main(int argc, char** argv) {
  using namespace torvelin::testing;
  if (argc < 3) {
    std::cerr << "usage: window_shot_matches SHOT.png PAGE.png [--cursor]\n";
    return 2;
  }
  const bool cursorAllowed = argc > 3 && std::string_view(argv[3]) == "--cursor";
  try {
    const RgbImage shot = readRgbPng(readFileBytes(argv[1]));
    const RgbImage page = readRgbPng(readFileBytes(argv[2]));
    if (shot.width != page.width || shot.height != page.height) {
      std::cerr << "the shot is " << shot.width << "x" << shot.height << ", the page " << page.width << "x"
                << page.height << "\n";
      return 1;
    }
    std::set<std::pair<int, int>> cells;
    int differing = 0;
    bool outsideACursor = false;
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        if (shot.at(x, y) == page.at(x, y)) continue;
        ++differing;
        cells.insert({x / 8, y / 16});
        if (y % 16 != 13 && y % 16 != 14) outsideACursor = true;
      }
    }
    if (differing == 0 || (cursorAllowed && !outsideACursor && cells.size() == 1)) return 0;
    std::cerr << differing << " pixels differ, in " << cells.size() << " cells, the first at column "
              << cells.begin()->first + 1 << " row " << cells.begin()->second + 1 << "\n";
    return 1;
  } catch (const PngReadError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
