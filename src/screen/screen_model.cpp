#include "screen/screen_model.h"

#include <algorithm>

#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {
constexpr std::uint8_t bell = 7;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t home = 11;
constexpr std::uint8_t formFeed = 12;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t cursorRight = 28;
constexpr std::uint8_t cursorLeft = 29;
constexpr std::uint8_t cursorUp = 30;
constexpr std::uint8_t cursorDown = 31;
constexpr int tabWidth = 8;

// The codes writeCode acts on; every other code is drawn as its glyph.
constexpr bool actsAsControl(std::uint8_t code) {
  return code == bell || code == tab || code == lineFeed || code == home || code == formFeed ||
         code == carriageReturn || (code >= cursorRight && code <= cursorDown);
}
}  // namespace

void ScreenModel::clear() {
  cells_.fill(ScreenCell{});
  row_ = 1;
  column_ = 1;
}

void ScreenModel::setColour(int colour) {
  if (colour < 0 || colour > 15) throw RunFailure(message::illegalFunctionCall, FailurePlace::colourOutOfRange);
  colour_ = colour;
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (actsAsControl(code)) {
      writeCode(code);
    } else {
      drawGlyph(code);
    }
  }
}

void ScreenModel::writeCode(std::uint8_t code) {
  if (!actsAsControl(code)) {
    drawGlyph(code);
    return;
  }
  const int column = std::min(column_, screenColumns);
  switch (code) {
    case bell:
      ringBell();
      return;
    case tab:
      do {
        drawGlyph(' ');
      } while ((column_ - 1) % tabWidth != 0);
      return;
    case lineFeed:
    case carriageReturn:
      lineEnd();
      return;
    case home:
      moveCursor(1, 1);
      return;
    case formFeed:
      std::fill(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(index(windowRows + 1, 1)),
                ScreenCell{});
      moveCursor(1, 1);
      return;
    case cursorRight:
      moveCursor(row_, column + 1);
      return;
    case cursorLeft:
      moveCursor(row_, column - 1);
      return;
    case cursorUp:
      moveCursor(row_ - 1, column);
      return;
    case cursorDown:
      moveCursor(row_ + 1, column);
      return;
    default:
      return;  // no other code acts as a control
  }
}

void ScreenModel::lineEnd() { nextRow(); }

void ScreenModel::drawGlyph(std::uint8_t code) {
  if (column_ > screenColumns) nextRow();
  cells_[index(row_, column_)] = ScreenCell{code, static_cast<std::uint8_t>(colour_)};
  ++column_;
}

int ScreenModel::takeBells() {
  const int rung = bells_;
  bells_ = 0;
  return rung;
}

void ScreenModel::moveCursor(int row, int column) {
  row_ = std::clamp(row, 1, windowRows);
  column_ = std::clamp(column, 1, screenColumns);
}

void ScreenModel::restoreCursor(int row, int column) {
  row_ = std::clamp(row, 1, windowRows);
  column_ = std::clamp(column, 1, screenColumns + 1);
}

void ScreenModel::nextRow() {
  column_ = 1;
  if (row_ < windowRows) {
    ++row_;
  } else {
    scrollWindow();
  }
}

void ScreenModel::scrollWindow() {
  const auto windowEnd = cells_.begin() + static_cast<std::ptrdiff_t>(index(windowRows + 1, 1));
  std::copy(cells_.begin() + screenColumns, windowEnd, cells_.begin());
  std::fill(windowEnd - screenColumns, windowEnd, ScreenCell{});
  ++scrolls_;
}

int ScreenModel::columnAfter(std::string_view text) const {
  // Glyphs alone only go along the line, a new one after column 80: counted
  // without a copy of the screen.
  if (std::ranges::none_of(text, [](char c) { return actsAsControl(static_cast<std::uint8_t>(c)); })) {
    if (text.empty()) return column_ - 1;
    // Column 81 wraps before its glyph, so it counts as column 1.
    const std::size_t columns = screenColumns;
    const auto first = static_cast<std::size_t>(column_ - 1) % columns;
    return static_cast<int>((first + (text.size() - 1) % columns) % columns) + 1;
  }
  ScreenModel trial = *this;
  trial.write(text);
  return trial.column() - 1;
}

std::string ScreenModel::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= screenColumns; ++column) {
    const std::uint8_t code = cell(row, column).code;
    text.push_back(code == 0 ? ' ' : static_cast<char>(code));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace torvelin
