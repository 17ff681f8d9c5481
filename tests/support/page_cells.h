#pragma once
// A page image read back cell by cell, by the glyphs of the page's font:
// what the screen held when the page was saved.

#include <stdexcept>

#include "screen/screen_model.h"
#include "support/png_reading.h"

namespace torvelin::testing {

class PageCellsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each cell's code and colour: a glyph of the font in one colour on colour
// 0; a blank cell is code 0. Throws PageCellsError for an image that is no
// page, or a cell that is no glyph.
ScreenCells cellsOfPage(const IndexedPng& page);

}  // namespace torvelin::testing
