#pragma once
// Where the page goes in a window of any size: the largest whole multiple
// of 640 x 480 that fits, centred, the rest black. Whole multiples keep every
// pixel of the page the same size and sharp.

namespace torvelin::vga {

struct PagePlacement {
  int scale;  // each page pixel is scale x scale window pixels
  int left;
  int top;
  int width;
  int height;
};

// `width` and `height` are the window's drawable size in pixels (which on a
// high-density display is larger than its size in points). A window smaller
// than the page shows it at scale 1 from its top left corner.
PagePlacement placePage(int width, int height);

}  // namespace torvelin::vga
