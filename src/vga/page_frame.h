#pragma once
// The page as a display shows it: each palette index as the display's
// colour, packed as the display wants it, and the text cursor of the prompts,
// blinking as the VGA's own does. The window and the browser's canvas both
// draw their frames here.

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "screen/palette.h"
#include "vga/page_raster.h"

namespace torvelin::vga {

using FramePalette = std::array<std::uint32_t, 16>;

// Each of the 16 colours as `pack(red, green, blue)` makes it.
template <typename Pack>
FramePalette framePalette(Pack pack) {
  FramePalette colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const PaletteColour& c = displayPalette[i];
    colours[i] = pack(eightBitIntensity(c.red), eightBitIntensity(c.green), eightBitIntensity(c.blue));
  }
  return colours;
}

// The cursor blinks as the display's own does: 16 frames of 70 Hz on, 16 off.
inline constexpr std::chrono::milliseconds cursorPhase{229};

struct FrameCursor {
  bool visible = false;
  int row = 0;  // 1-based
  int column = 0;
  int colour = 0;
  bool operator==(const FrameCursor&) const = default;
};

// The cursor a screen shows at its current place, in its current colour.
FrameCursor cursorOf(const ScreenModel& screen, bool visible);

// Whether a cursor shown since `since` is in its lit phase at `now`.
bool cursorLit(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now);
// How long from `now` until the cursor's phase next changes.
std::chrono::milliseconds untilCursorPhaseChanges(std::chrono::steady_clock::time_point since,
                                                  std::chrono::steady_clock::time_point now);

// `page` in `palette`'s colours, with the cursor drawn where `lit`.
void paintFrame(const PagePixels& page, const FramePalette& palette, const FrameCursor& cursor, bool lit,
                std::vector<std::uint32_t>& pixels);

}  // namespace torvelin::vga
