// Draws the page's icons as the Windows icon is drawn (packaging/icon_cells.h):
// glyphs of the program's font in its palette, each pixel a square of whole
// pixels. Writes DIR/icon-32.png, icon-192.png and icon-512.png.
// Usage: make_web_icons DIR

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "../icon_cells.h"
#include "screen/palette.h"
#include "screen/screen_model.h"
#include "vga/page_raster.h"

namespace {

using namespace torvelin;

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void chunk(std::string& png, std::string_view type, const std::string& data) {
  put32(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + data;
  png += typed;
  put32(png, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// The icon `scale` times its size, as an 8-bit RGB PNG.
std::string iconPng(const PagePixels& page, int scale) {
  const int side = icon::size * scale;
  std::string rows;
  for (int y = 0; y < side; ++y) {
    rows += '\0';  // no filter
    for (int x = 0; x < side; ++x) {
      const PaletteColour& c = displayPalette[page.at(x / scale, y / scale) & 0x0F];
      rows += static_cast<char>(eightBitIntensity(c.red));
      rows += static_cast<char>(eightBitIntensity(c.green));
      rows += static_cast<char>(eightBitIntensity(c.blue));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 9) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  std::string header;
  put32(header, static_cast<std::uint32_t>(side));
  put32(header, static_cast<std::uint32_t>(side));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_web_icons DIR\n", stderr);
    return 2;
  }
  ScreenModel screen;
  for (const auto& [colour, text] : icon::rows) {
    screen.setColour(colour);
    screen.write(text);
    screen.lineEnd();
  }
  const PagePixels page = rasterisePage(screen);
  for (const int side : {32, 192, 512}) {
    const std::string png = iconPng(page, side / icon::size);
    const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(side) + ".png";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    file.close();
    if (png.empty() || !file) {
      std::fprintf(stderr, "make_web_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
