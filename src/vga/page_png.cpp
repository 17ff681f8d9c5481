#include "vga/page_png.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "command_line/program_version.h"
#include "screen/palette.h"

namespace torvelin::vga {
namespace {

constexpr int bitsPerPixel = 4;
// A pixel of 1 x 1 m in both directions: the ratio alone says "square".
constexpr png_uint_32 squarePixels = 1;


// What the library's callbacks reach: where the bytes go and, once it has
// failed, why. Nothing here needs a destructor to run, because a failure
// leaves the library's frames by longjmp.
struct Encoding {
  std::string* out;
  char reason[160];
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  try {
    encoding->out->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void noFlush(png_structp) {}

[[noreturn]] void failEncoding(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  std::strncpy(encoding->reason, message, sizeof encoding->reason - 1);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Two pixels a byte, the left one in the high nibble; an odd row's last
// byte has a blank right half.
std::vector<png_byte> packRows(int width, int height, const std::vector<std::uint8_t>& indices) {
  const auto rowBytes = static_cast<std::size_t>((width + 1) / 2);
  std::vector<png_byte> packed(rowBytes * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const std::uint8_t index = indices[y * static_cast<std::size_t>(width) + x] & 0x0F;
      packed[y * rowBytes + x / 2] |= static_cast<png_byte>(x % 2 == 0 ? index << 4 : index);
    }
  }
  return packed;
}

struct Image {
  int width;
  int height;
  bool clearBackground;  // colour 0 transparent
};

// Only plain data in this frame: it is where the library's longjmp lands.
// The texts are the caller's, as the library wants them: not const.
bool writePng(png_structp png, png_infop info, const Image& image, png_bytepp rows, std::string& softwareKey,
              std::string& softwareName) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               bitsPerPixel, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, displayPalette.size()> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {eightBitIntensity(displayPalette[i].red), eightBitIntensity(displayPalette[i].green),
                  eightBitIntensity(displayPalette[i].blue)};
  }
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_byte clear = 0;
  if (image.clearBackground) png_set_tRNS(png, info, &clear, 1, nullptr);
  png_set_pHYs(png, info, squarePixels, squarePixels, PNG_RESOLUTION_UNKNOWN);
  png_text software{};
  software.compression = PNG_TEXT_COMPRESSION_NONE;
  software.key = softwareKey.data();
  software.text = softwareName.data();
  png_set_text(png, info, &software, 1);
  // Indexed pixels compress best unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

std::string encodePng(const Image& image, const std::vector<std::uint8_t>& indices) {
  std::vector<png_byte> packed = packRows(image.width, image.height, indices);
  const auto rowBytes = static_cast<std::size_t>((image.width + 1) / 2);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = packed.data() + y * rowBytes;

  std::string softwareKey = "Software";
  std::string softwareName = "Torvelin " + std::string(programVersion);
  std::string out;
  out.reserve(16 * 1024);
  Encoding encoding{&out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, failEncoding, ignoreWarning);
  if (png == nullptr) throw Refusal("the image library cannot start");
  png_infop info = png_create_info_struct(png);
  const bool written = info != nullptr && [&] {
    png_set_write_fn(png, &encoding, appendBytes, noFlush);
    return writePng(png, info, image, rows.data(), softwareKey, softwareName);
  }();
  png_destroy_write_struct(&png, &info);
  if (!written) throw Refusal(std::string("the image cannot be encoded: ") + encoding.reason);
  return out;
}

}  // namespace

std::string encodePagePng(const PagePixels& page) { return encodePng({pageWidth, pageHeight, false}, page.indices); }

std::string encodeOverlayPng(int width, int height, const std::vector<std::uint8_t>& indices) {
  return encodePng({width, height, true}, indices);
}

}  // namespace torvelin::vga
