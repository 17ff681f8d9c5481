#pragma once
// The display's 16 colours as the screen's set-up loads them: intensities on
// the display's 0 to 63 scale, and their 8-bit form for images and windows.
// Each stands at its number, the one its name has in
// vocabulary/display_colours.h.

#include <array>
#include <cstdint>

#include "vocabulary/display_colours.h"

namespace torvelin {

struct PaletteColour {
  int red, green, blue;  // 0 to 63
};

inline constexpr std::array<PaletteColour, 16> displayPalette = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   // black, blue, green, cyan
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},  // red, magenta, brown, light grey
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // dark grey, light blue, green, cyan
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // light red, magenta, yellow, white
}};
static_assert(displayPalette.size() == colours::white + 1);

// v x 255 / 63, rounded: 0, 21, 42 and 63 become 0, 85, 170 and 255.
constexpr std::uint8_t eightBitIntensity(int sixBits) {
  return static_cast<std::uint8_t>((sixBits * 255 + 31) / 63);
}

}  // namespace torvelin
