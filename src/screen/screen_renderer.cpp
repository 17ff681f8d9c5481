#include "screen/screen_renderer.h"

#include <algorithm>
#include <utility>

#include "screen/cp437.h"
#include "screen/palette.h"

namespace torvelin {
namespace {

// The display numbers its colours blue-green-red; ANSI red-green-blue.
constexpr std::array<int, 8> ansiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void appendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, column);
  out += 'H';
}

bool isBlank(std::uint8_t code) { return code == 0 || code == ' ' || code == 0xFF; }

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

}  // namespace

ScreenRenderer::ScreenRenderer(ColourMode mode, TerminalSize size, GlyphEncoding glyphs)
    : mode_(mode), size_(size), glyphs_(std::move(glyphs)) {}

void ScreenRenderer::resize(TerminalSize size) {
  size_ = size;
  redrawAll_ = true;
}

void ScreenRenderer::appendColour(std::string& out, int colour) const {
  if (mode_ == ColourMode::TrueColour) {
    const PaletteColour& c = displayPalette[static_cast<std::size_t>(colour)];
    out += "\x1b[38;2;";
    appendNumber(out, eightBitIntensity(c.red));
    out += ';';
    appendNumber(out, eightBitIntensity(c.green));
    out += ';';
    appendNumber(out, eightBitIntensity(c.blue));
    out += 'm';
  } else {
    const int ansi = ansiOrder[static_cast<std::size_t>(colour % 8)];
    out += "\x1b[";
    appendNumber(out, (colour < 8 ? 30 : 90) + ansi);
    out += 'm';
  }
}

void ScreenRenderer::appendBackground(std::string& out) const {
  out += mode_ == ColourMode::TrueColour ? "\x1b[0;48;2;0;0;0m" : "\x1b[0;40m";
}

void ScreenRenderer::followCursor(const ScreenModel& screen) {
  const int visibleRows = std::clamp(size_.rows, 1, screenRows);
  const int visibleColumns = std::clamp(size_.columns, 1, screenColumns);
  const int row = screen.row();
  const int column = std::min(screen.column(), screenColumns);
  int top = top_;
  int left = left_;
  if (row < top) top = row;
  if (row >= top + visibleRows) top = row - visibleRows + 1;
  if (column < left) left = column;
  if (column >= left + visibleColumns) left = column - visibleColumns + 1;
  top = std::clamp(top, 1, screenRows - visibleRows + 1);
  left = std::clamp(left, 1, screenColumns - visibleColumns + 1);
  if (top != top_ || left != left_) redrawAll_ = true;
  top_ = top;
  left_ = left;
}

std::string ScreenRenderer::render(const ScreenModel& screen, bool showCursor, bool ringBell) {
  followCursor(screen);
  const int visibleRows = std::clamp(size_.rows, 1, screenRows);
  const int visibleColumns = std::clamp(size_.columns, 1, screenColumns);

  std::string out;
  if (redrawAll_) {
    // Clearing with the background set blanks the terminal in black, also
    // outside the screen's 80 x 30 on a larger terminal.
    appendBackground(out);
    out += "\x1b[2J";
    shown_.fill(ScreenCell{});
    shownColour_ = -1;
    shownCursorVisible_ = true;  // unknown: hide it again below
    redrawAll_ = false;
  }

  std::string cells;
  for (int row = top_; row < top_ + visibleRows; ++row) {
    bool placed = false;
    for (int column = left_; column < left_ + visibleColumns; ++column) {
      const ScreenCell& cell = screen.cell(row, column);
      ScreenCell& shown = shown_[cellIndex(row, column)];
      if (cell == shown) {
        placed = false;
        continue;
      }
      if (!placed) appendCursorPosition(cells, row - top_ + 1, column - left_ + 1);
      // The colour of a blank does not show: only the background does.
      if (!isBlank(cell.code) && cell.colour != shownColour_) {
        appendColour(cells, cell.colour);
        shownColour_ = cell.colour;
      }
      cells += glyphs_.bytesOf(cell.code);
      // A terminal may draw a glyph outside ASCII two cells wide; the next
      // cell is placed explicitly so that nothing after it shifts.
      placed = cp437Glyph(cell.code) < 0x80;
      shown = cell;
    }
  }

  const int cursorRow = screen.row() - top_ + 1;
  const int cursorColumn = std::min(screen.column(), screenColumns) - left_ + 1;
  const bool cursorMoved = cursorRow != shownCursorRow_ || cursorColumn != shownCursorColumn_;
  if (cells.empty() && !ringBell && !cursorMoved && showCursor == shownCursorVisible_ && out.empty()) {
    return out;
  }
  if (shownCursorVisible_ && !cells.empty()) out += "\x1b[?25l";
  out += cells;
  if (ringBell) out += '\a';
  appendCursorPosition(out, cursorRow, cursorColumn);
  if (showCursor && (shownCursorVisible_ != showCursor || !cells.empty())) out += "\x1b[?25h";
  if (!showCursor && shownCursorVisible_ && cells.empty()) out += "\x1b[?25l";
  shownCursorRow_ = cursorRow;
  shownCursorColumn_ = cursorColumn;
  shownCursorVisible_ = showCursor;
  return out;
}

}  // namespace torvelin
