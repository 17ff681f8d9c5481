#pragma once
// The 80 x 30 character screen as the report sees it: cells of one code page
// 437 byte and one colour, a cursor, and the colour in force. Rows 1 to 29
// are the text window where all writing, wrapping and scrolling happen; row
// 30 is never written. Pure: the renderer shows it on a terminal.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vocabulary/display_colours.h"

namespace torvelin {

inline constexpr int screenRows = 30;
inline constexpr int screenColumns = 80;
inline constexpr int windowRows = 29;

struct ScreenCell {
  std::uint8_t code = 0;  // 0 is a blank cell
  std::uint8_t colour = 0;
  bool operator==(const ScreenCell&) const = default;
};

// Every cell, row by row from the top.
using ScreenCells = std::array<ScreenCell, static_cast<std::size_t>(screenRows* screenColumns)>;

class ScreenModel {
 public:
  // Blanks the whole screen and homes the cursor; the colour is kept.
  void clear();
  // Throws RunFailure "Illegal function call" outside 0 to 15.
  void setColour(int colour);
  int colour() const { return colour_; }

  // Writes text from the cursor, acting on the control codes the display
  // knows and drawing every other code as its glyph.
  void write(std::string_view text);
  void writeCode(std::uint8_t code);
  void lineEnd();
  // Draws any code, controls included, as its glyph at the cursor.
  void drawGlyph(std::uint8_t code);
  void ringBell() { ++bells_; }
  // The bells rung since the last call.
  int takeBells();

  // 1-based. The column is 81 after the 80th column was drawn: the next
  // character wraps first, so a full line followed by a line end does not
  // leave an empty row.
  int row() const { return row_; }
  int column() const { return column_; }
  // The characters on the cursor's line once `text` were written from the
  // cursor, as write() would leave them: wraps, tabs and control codes
  // included. The screen itself is left as it is.
  int columnAfter(std::string_view text) const;
  // Clamped to the text window.
  void moveCursor(int row, int column);
  // Puts the cursor back where row() and column() said it was, column 81
  // included.
  void restoreCursor(int row, int column);
  // Moves to column 1 of the next row, scrolling at the window's foot.
  void nextRow();
  // How often the window has scrolled: lets an editor follow its text.
  std::uint64_t scrollCount() const { return scrolls_; }

  const ScreenCell& cell(int row, int column) const { return cells_[index(row, column)]; }
  const ScreenCells& cells() const { return cells_; }
  // The row's codes as characters, blank cells as spaces, trailing blanks
  // dropped; for reading the screen as text.
  std::string rowText(int row) const;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
  }
  void scrollWindow();

  ScreenCells cells_{};
  int row_ = 1;
  int column_ = 1;
  int colour_ = colours::white;
  int bells_ = 0;
  std::uint64_t scrolls_ = 0;
};

}  // namespace torvelin
