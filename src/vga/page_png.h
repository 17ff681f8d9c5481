#pragma once
// A page as a PNG image: 4-bit indexed with the display's 16 colours, square
// pixels, the program named as its software, and nothing that differs from
// one run to the next, so that identical screens give identical files.

#include <stdexcept>
#include <string>

#include "vga/page_raster.h"

namespace torvelin::vga {

class PageImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws PageImageError when the image library refuses the page.
std::string encodePagePng(const PagePixels& page);

}  // namespace torvelin::vga
