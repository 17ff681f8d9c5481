// The screens of the test against DOSBox, and its judge.
//
//   dosbox_screens prepare PAGE.png DIR
//     Reads the cells back from a page image the program saved and writes the
//     DOS program's data: DIR/palette.bin, the display's 16 colours, and
//     DIR/screens.bin, that page and a screen of all 256 codes. DIR/codes.png
//     is the program's own image of the second screen.
//   dosbox_screens compare SHOT.png PAGE.png
//     Compares DOSBox's screenshot with a page image pixel for pixel, by
//     palette entry: DOSBox's capture, at 16 bits a pixel, turns 170 into 173
//     and 85 into 82 in red and blue.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "screen/palette.h"
#include "support/page_cells.h"
#include "support/png_reading.h"
#include "vga/page_png.h"
#include "vga/page_raster.h"

namespace torvelin {
namespace {

using testing::IndexedPng;
using testing::RgbImage;

struct Failure {
  std::string message;
};

// Every code, 64 a row, each in a colour of its own beside its neighbours;
// and every colour as full blocks.
ScreenModel everyCode() {
  ScreenModel screen;
  for (int code = 0; code < 256; ++code) {
    screen.moveCursor(2 + code / 64, 9 + code % 64);
    screen.setColour(code % 15 + 1);
    screen.drawGlyph(static_cast<std::uint8_t>(code));
  }
  for (int colour = 0; colour < 16; ++colour) {
    screen.setColour(colour);
    for (int block = 0; block < 4; ++block) {
      screen.moveCursor(7, 9 + colour * 4 + block);
      screen.drawGlyph(0xDB);
    }
  }
  return screen;
}

void appendCells(std::string& data, const ScreenCells& cells) {
  for (const ScreenCell& cell : cells) {
    data.push_back(static_cast<char>(cell.code));
    data.push_back(static_cast<char>(cell.colour));
  }
}

int prepare(const std::string& pagePath, const std::string& directory) {
  const IndexedPng page = testing::readIndexedPng(testing::readFileBytes(pagePath));
  const ScreenCells pageCells = testing::cellsOfPage(page);
  const ScreenModel codes = everyCode();

  std::string palette;
  for (const PaletteColour& colour : displayPalette) {
    palette += {static_cast<char>(colour.red), static_cast<char>(colour.green), static_cast<char>(colour.blue)};
  }
  std::string screens(1, '\2');
  appendCells(screens, pageCells);
  appendCells(screens, codes.cells());

  testing::writeFileBytes(directory + "/palette.bin", palette);
  testing::writeFileBytes(directory + "/screens.bin", screens);
  testing::writeFileBytes(directory + "/codes.png", vga::encodePagePng(rasterisePage(codes)));
  return 0;
}

// The palette entry that the capture's colour stands for.
std::optional<std::uint8_t> paletteEntry(const std::vector<std::array<std::uint8_t, 3>>& palette,
                                         const std::array<std::uint8_t, 3>& colour) {
  constexpr int roundingAllowed = 4;
  for (std::size_t entry = 0; entry < palette.size(); ++entry) {
    bool near = true;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      near = near && std::abs(int(palette[entry][channel]) - int(colour[channel])) <= roundingAllowed;
    }
    if (near) return static_cast<std::uint8_t>(entry);
  }
  return std::nullopt;
}

int compare(const std::string& shotPath, const std::string& pagePath) {
  const RgbImage shot = testing::readRgbPng(testing::readFileBytes(shotPath));
  const IndexedPng page = testing::readIndexedPng(testing::readFileBytes(pagePath));
  if (shot.width != page.width || shot.height != page.height) {
    throw Failure{"the shot is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                  ", the page " + std::to_string(page.width) + "x" + std::to_string(page.height)};
  }
  std::map<std::pair<int, int>, int> differingCells;  // (row, column): pixels
  int differing = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const std::array<std::uint8_t, 3> colour = shot.at(x, y);
      const std::optional<std::uint8_t> entry = paletteEntry(page.palette, colour);
      if (!entry) {
        throw Failure{"the shot's pixel " + std::to_string(x) + "," + std::to_string(y) + " is (" +
                      std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " +
                      std::to_string(colour[2]) + "), no colour of the palette"};
      }
      if (*entry == page.indices[static_cast<std::size_t>(y * page.width + x)]) continue;
      ++differing;
      ++differingCells[{y / glyphHeight + 1, x / glyphWidth + 1}];
    }
  }
  if (differing == 0) return 0;
  std::cerr << differing << " pixels differ, in " << differingCells.size() << " cells:";
  int listed = 0;
  for (const auto& [cell, pixels] : differingCells) {
    if (++listed > 12) break;
    std::cerr << " row " << cell.first << " column " << cell.second << " (" << pixels << ")";
  }
  std::cerr << "\n";
  return 1;
}

}  // namespace
}  // namespace torvelin

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (argc != 4 || (command != "prepare" && command != "compare")) {
    std::cerr << "usage: dosbox_screens prepare PAGE.png DIR | compare SHOT.png PAGE.png\n";
    return 2;
  }
  try {
    return command == "prepare" ? torvelin::prepare(argv[2], argv[3]) : torvelin::compare(argv[2], argv[3]);
  } catch (const torvelin::Failure& failure) {
    std::cerr << failure.message << "\n";
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
  }
  return 1;
}
