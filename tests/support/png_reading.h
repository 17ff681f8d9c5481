#pragma once
// PNG images read back with the image library's own reader, so that tests
// judge the files by what a viewer would see.

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::testing {

struct IndexedPng {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> indices;  // one a pixel, row by row
  bool hasPhysicalSize = false;
  std::uint32_t pixelsPerUnitX = 0;
  std::uint32_t pixelsPerUnitY = 0;
  bool hasTime = false;
  std::map<std::string, std::string> texts;
  std::vector<std::uint8_t> alphas;  // the palette's first entries' opacity (tRNS); none where all are opaque
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row

  std::array<std::uint8_t, 3> at(int x, int y) const {
    const std::size_t i = 3 * static_cast<std::size_t>(y * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

class PngReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An indexed image with its chunks; throws PngReadError for anything else.
IndexedPng readIndexedPng(std::string_view bytes);
// Any PNG as 8-bit RGB.
RgbImage readRgbPng(std::string_view bytes);
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, std::string_view bytes);
// Whether the PNG `actual` shows the pixels of the golden image at
// `goldenPath`. When it does not, `actual` is written beside the golden one
// as NAME.actual.png, for a look; when it does, that file is removed.
bool matchesGoldenImage(const std::string& goldenPath, const std::string& actual);

}  // namespace torvelin::testing
