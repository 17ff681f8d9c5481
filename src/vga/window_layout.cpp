#include "vga/window_layout.h"

#include <algorithm>

#include "vga/page_raster.h"

namespace torvelin::vga {

PagePlacement placePage(int width, int height) {
  const int scale = std::max(1, std::min(width / pageWidth, height / pageHeight));
  const int placedWidth = pageWidth * scale;
  const int placedHeight = pageHeight * scale;
  return {scale, std::max(0, (width - placedWidth) / 2), std::max(0, (height - placedHeight) / 2), placedWidth,
          placedHeight};
}

}  // namespace torvelin::vga
