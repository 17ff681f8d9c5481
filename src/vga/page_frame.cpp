#include "vga/page_frame.h"

#include <algorithm>

namespace torvelin::vga {
namespace {

// The cursor is the cell's two lowest pixel rows but one, as in text mode.
constexpr int cursorFirstLine = 13;
constexpr int cursorLines = 2;

}  // namespace

FrameCursor cursorOf(const ScreenModel& screen, bool visible) {
  return {visible, screen.row(), std::min(screen.column(), screenColumns), screen.colour()};
}

bool cursorLit(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now) {
  return ((now - since) / cursorPhase) % 2 == 0;
}

std::chrono::milliseconds untilCursorPhaseChanges(std::chrono::steady_clock::time_point since,
                                                  std::chrono::steady_clock::time_point now) {
  const auto intoPhase = std::chrono::duration_cast<std::chrono::milliseconds>(now - since) % cursorPhase;
  return cursorPhase - intoPhase;
}

void paintFrame(const PagePixels& page, const FramePalette& palette, const FrameCursor& cursor, bool lit,
                std::vector<std::uint32_t>& pixels) {
  pixels.resize(page.indices.size());
  std::transform(page.indices.begin(), page.indices.end(), pixels.begin(),
                 [&palette](std::uint8_t index) { return palette[index & 0x0F]; });
  if (!cursor.visible || !lit) return;
  const std::uint32_t colour = palette[static_cast<std::size_t>(cursor.colour & 0x0F)];
  const int left = (cursor.column - 1) * glyphWidth;
  const int top = (cursor.row - 1) * glyphHeight + cursorFirstLine;
  for (int y = top; y < top + cursorLines; ++y) {
    std::fill_n(pixels.begin() + y * pageWidth + left, glyphWidth, colour);
  }
}

}  // namespace torvelin::vga
