#include "support/png_reading.h"

#include <filesystem>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace torvelin::testing {
namespace {

struct Source {
  std::string_view bytes;
  std::size_t offset = 0;
  char reason[160] = {};
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->offset < length) png_error(png, "the image ends early");
  std::memcpy(data, source->bytes.data() + source->offset, length);
  source->offset += length;
}

[[noreturn]] void failReading(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  std::strncpy(source->reason, message, sizeof source->reason - 1);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Only plain data and storage owned by the caller here: the library's
// longjmp lands in this frame.
bool readImage(png_structp png, png_infop info, IndexedPng& image, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.bitDepth = png_get_bit_depth(png, info);
  image.colourType = png_get_color_type(png, info);
  if (image.colourType != PNG_COLOR_TYPE_PALETTE) png_error(png, "not an indexed image");
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  for (int i = 0; i < entries; ++i) image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
    image.hasPhysicalSize = true;
    image.pixelsPerUnitX = x;
    image.pixelsPerUnitY = y;
  }
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0) image.alphas.assign(alphas, alphas + alphaCount);
  png_set_packing(png);  // one byte a pixel
  png_read_update_info(png, info);
  image.indices.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  rows.resize(static_cast<std::size_t>(image.height));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    rows[row] = image.indices.data() + row * static_cast<std::size_t>(image.width);
  }
  png_read_image(png, rows.data());
  png_read_end(png, info);
  png_textp texts = nullptr;
  int textCount = 0;
  png_get_text(png, info, &texts, &textCount);
  for (int i = 0; i < textCount; ++i) image.texts[texts[i].key] = texts[i].text;
  png_timep time = nullptr;
  image.hasTime = png_get_tIME(png, info, &time) != 0;
  return true;
}

}  // namespace

IndexedPng readIndexedPng(std::string_view bytes) {
  Source source{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, failReading, ignoreWarning);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &source, readBytes);
  IndexedPng image;
  std::vector<png_bytep> rows;
  const bool read = readImage(png, info, image, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) throw PngReadError(source.reason);
  return image;
}

RgbImage readRgbPng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) throw PngReadError(image.message);
  image.format = PNG_FORMAT_RGB;
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw PngReadError(reason);
  }
  return result;
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PngReadError("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw PngReadError("cannot write " + path);
}

bool matchesGoldenImage(const std::string& goldenPath, const std::string& actual) {
  const std::filesystem::path actualPath = std::filesystem::path(goldenPath).replace_extension(".actual.png");
  std::string expected;
  try {
    expected = readFileBytes(goldenPath);
  } catch (const PngReadError&) {
  }
  const bool same = !expected.empty() && readRgbPng(expected).rgb == readRgbPng(actual).rgb;
  if (same) {
    std::filesystem::remove(actualPath);
  } else {
    writeFileBytes(actualPath.string(), actual);
  }
  return same;
}

}  // namespace torvelin::testing
