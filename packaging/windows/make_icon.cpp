// Draws the programs' icon as the display draws its text: glyphs of the
// program's font in its palette, a checkered flag over "TV" on black. Writes
// an .ico of 16, 32, 48, 64 and 256 pixels: the 48 drawn on a grid of its
// own, the 64 and the 256 the 32 made 2 and 8 times larger, pixel for pixel.
// Usage: make_icon OUTPUT.ico

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../icon_cells.h"
#include "screen/palette.h"
#include "screen/screen_model.h"
#include "vga/page_raster.h"

namespace {

using namespace torvelin;

struct Image {
  int size = 0;
  std::vector<std::uint32_t> argb;  // row by row from the top
};

// The top left of a screen with `rows` written from its first cell.
Image drawCells(const std::vector<std::pair<int, std::string>>& rows, int size) {
  ScreenModel screen;
  for (const auto& [colour, text] : rows) {
    screen.setColour(colour);
    screen.write(text);
    screen.lineEnd();
  }
  const PagePixels page = rasterisePage(screen);
  Image image{size, {}};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const PaletteColour& c = displayPalette[page.indices[static_cast<std::size_t>(y * pageWidth + x)] & 0x0F];
      image.argb.push_back(0xFF000000u | (std::uint32_t{eightBitIntensity(c.red)} << 16) |
                           (std::uint32_t{eightBitIntensity(c.green)} << 8) | eightBitIntensity(c.blue));
    }
  }
  return image;
}

Image enlarged(const Image& image, int times) {
  Image larger{times * image.size, {}};
  for (int y = 0; y < larger.size; ++y) {
    for (int x = 0; x < larger.size; ++x) {
      larger.argb.push_back(image.argb[static_cast<std::size_t>(y / times * image.size + x / times)]);
    }
  }
  return larger;
}

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// One icon image: a 32-bit bitmap, bottom row first, twice the height for
// the mask that follows it; the mask shows every pixel.
std::string bitmapOf(const Image& image) {
  const auto size = static_cast<std::uint32_t>(image.size);
  const std::uint32_t maskRowBytes = (size + 31) / 32 * 4;
  std::string out;
  put32(out, 40);
  put32(out, size);
  put32(out, 2 * size);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);
  put32(out, size * size * 4 + maskRowBytes * size);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (int y = image.size - 1; y >= 0; --y) {
    for (int x = 0; x < image.size; ++x) put32(out, image.argb[static_cast<std::size_t>(y * image.size + x)]);
  }
  out.append(maskRowBytes * size, '\0');
  return out;
}

std::string iconOf(const std::vector<Image>& images) {
  std::string out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<unsigned>(images.size()));
  std::vector<std::string> bitmaps;
  for (const Image& image : images) bitmaps.push_back(bitmapOf(image));
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out += static_cast<char>(images[i].size >= 256 ? 0 : images[i].size);
    out += static_cast<char>(images[i].size >= 256 ? 0 : images[i].size);
    out += '\0';
    out += '\0';
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(bitmaps[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(bitmaps[i].size());
  }
  for (const std::string& bitmap : bitmaps) out += bitmap;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icon OUTPUT.ico\n", stderr);
    return 2;
  }
  const Image small = drawCells({{colours::yellow, "TV"}}, 16);
  const Image flag = drawCells({std::begin(icon::rows), std::end(icon::rows)}, icon::size);
  // Six cells by three: the flag above and below.
  const Image medium = drawCells({{colours::white, "\xDC\xDF\xDC\xDF\xDC\xDF"},
                                  {colours::yellow, "  TV  "},
                                  {colours::white, "\xDC\xDF\xDC\xDF\xDC\xDF"}},
                                 48);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  const std::string bytes = iconOf({small, flag, medium, enlarged(flag, 2), enlarged(flag, 8)});
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
