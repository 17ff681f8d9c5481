#pragma once
// What the window presented, read back for the tests and measurements: its
// pixels and where the page stands in them.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vga/window_device.h"

namespace torvelin::testing {

struct WindowDeviceProbe {
  // The window's pixels as last presented, row by row, 0xRRGGBB.
  static std::vector<std::uint32_t> presentedPixels(vga::WindowDevice& window, int& width, int& height) {
    SDL_GetRendererOutputSize(window.renderer_, &width, &height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Drawn again as the window presents it, and read before it is shown:
    // the back buffer after a present is not to be relied on.
    window.drawFrame();
    if (SDL_RenderReadPixels(window.renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0) {
      throw vga::WindowError(std::string("pixels cannot be read: ") + SDL_GetError());
    }
    SDL_RenderPresent(window.renderer_);
    for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
    return pixels;
  }

  static vga::PagePlacement placement(const vga::WindowDevice& window) { return window.placement(); }
};

}  // namespace torvelin::testing
