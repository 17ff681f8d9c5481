#pragma once
// A page as a PNG image: 4-bit indexed with the display's 16 colours, square
// pixels, the program named as its software, and nothing that differs from
// one run to the next, so that identical screens give identical files.

#include <cstdint>
#include <string>
#include <vector>

#include "vga/page_raster.h"
#include "vocabulary/refusal.h"

namespace torvelin::vga {

// Throws Refusal when the image library refuses the page.
std::string encodePagePng(const PagePixels& page);

// `indices` (`width` x `height`, row by row, one palette index a pixel) as
// the pages are encoded, colour 0 transparent: for an image laid over
// another, as a stream lays a line of text. Throws Refusal as the pages.
std::string encodeOverlayPng(int width, int height, const std::vector<std::uint8_t>& indices);

}  // namespace torvelin::vga
