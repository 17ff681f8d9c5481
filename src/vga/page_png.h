#pragma once
// A page as a PNG image: 4-bit indexed with the display's 16 colours, square
// pixels, the program named as its software, and nothing that differs from
// one run to the next, so that identical screens give identical files.

#include <string>

#include "vga/page_raster.h"
#include "vocabulary/refusal.h"

namespace torvelin::vga {

// Throws Refusal when the image library refuses the page.
std::string encodePagePng(const PagePixels& page);

}  // namespace torvelin::vga
