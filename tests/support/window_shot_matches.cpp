// Compares a screenshot of the window with a page image, pixel for pixel at
// the page's whole-number scale, the shot's size over the page's.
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
    const int scale = page.width > 0 ? shot.width / page.width : 0;
    if (scale < 1 || shot.width != scale * page.width || shot.height != scale * page.height) {
      std::cerr << "the shot is " << shot.width << "x" << shot.height << ", not a whole multiple of the page's "
                << page.width << "x" << page.height << "\n";
      return 1;
    }
    std::set<std::pair<int, int>> cells;
    int differing = 0;
    bool outsideACursor = false;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const int pageX = x / scale;
        const int pageY = y / scale;
        if (shot.at(x, y) == page.at(pageX, pageY)) continue;
        ++differing;
        cells.insert({pageX / 8, pageY / 16});
        if (pageY % 16 != 13 && pageY % 16 != 14) outsideACursor = true;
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
