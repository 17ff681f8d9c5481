#include "screen/line_editor.h"

#include <algorithm>

namespace torvelin {
namespace {

constexpr std::size_t tabStop = 8;

bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

LineEditor::LineEditor(ScreenModel& screen)
    : screen_(screen),
      startRow_(screen.row()),
      startColumn_(screen.column()),
      scrollsSeen_(screen.scrollCount()) {}

LineEditor::Outcome LineEditor::apply(const KeyEvent& key) {
  switch (key.key) {
    case Key::Character:
      place(key.code);
      break;
    case Key::Backspace:
      if (cursor_ > 0) entry_.erase(--cursor_, 1);
      break;
    case Key::Delete:
      if (cursor_ < entry_.size()) entry_.erase(cursor_, 1);
      break;
    case Key::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case Key::Right:
      if (cursor_ < entry_.size()) {
        ++cursor_;
      } else {
        place(' ');
      }
      break;
    case Key::CtrlLeft:
      while (cursor_ > 0 && !isWordCharacter(entry_[cursor_ - 1])) --cursor_;
      while (cursor_ > 0 && isWordCharacter(entry_[cursor_ - 1])) --cursor_;
      break;
    case Key::CtrlRight:
      while (cursor_ < entry_.size() && isWordCharacter(entry_[cursor_])) ++cursor_;
      while (cursor_ < entry_.size() && !isWordCharacter(entry_[cursor_])) ++cursor_;
      break;
    case Key::Home:
      cursor_ = 0;
      break;
    case Key::End:
      cursor_ = entry_.size();
      break;
    case Key::CtrlEnd:
      entry_.erase(cursor_);
      break;
    case Key::Escape:
      entry_.clear();
      cursor_ = 0;
      break;
    case Key::Insert:
      insertMode_ = !insertMode_;
      break;
    case Key::Tab:
      insertSpaces(tabStop - cursor_ % tabStop);
      break;
    case Key::Enter:
      return Outcome::Entered;
    case Key::CtrlC:
      return Outcome::Broken;
    case Key::Function:
    case Key::Pause:
    case Key::PrinterEcho:
    case Key::Suspend:
      return Outcome::Editing;
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Unassigned:
      screen_.ringBell();
      return Outcome::Editing;
  }
  redraw();
  return Outcome::Editing;
}

void LineEditor::place(std::uint8_t code) {
  const char c = static_cast<char>(code);
  if (!insertMode_ && cursor_ < entry_.size()) {
    entry_[cursor_++] = c;
  } else if (entry_.size() < longestEntry) {
    entry_.insert(cursor_++, 1, c);
  } else {
    screen_.ringBell();
  }
}

void LineEditor::insertSpaces(std::size_t count) {
  const std::size_t room = longestEntry - entry_.size();
  if (room == 0) {
    screen_.ringBell();
    return;
  }
  count = std::min(count, room);
  entry_.insert(cursor_, count, ' ');
  cursor_ += count;
}

void LineEditor::followScrolling() {
  const std::uint64_t scrolls = screen_.scrollCount();
  startRow_ -= static_cast<int>(scrolls - scrollsSeen_);
  scrollsSeen_ = scrolls;
}

// Draws the entry again from the first character that changed, blanks what
// a shorter entry left behind and puts the cursor at the entry's cursor.
void LineEditor::redraw() {
  followScrolling();
  const std::size_t common = std::min(entry_.size(), shown_.size());
  const std::size_t changed =
      static_cast<std::size_t>(std::mismatch(entry_.begin(), entry_.begin() + static_cast<long>(common), shown_.begin()).first -
                               entry_.begin());
  if (changed < std::max(entry_.size(), shown_.size())) {
    if (changed == 0) {
      screen_.restoreCursor(startRow_, startColumn_);
    } else {
      placeScreenCursor(changed, false);
    }
    std::string drawing = entry_.substr(changed);
    if (shown_.size() > entry_.size()) drawing.append(shown_.size() - std::max(entry_.size(), changed), ' ');
    for (char c : drawing) screen_.drawGlyph(static_cast<std::uint8_t>(c));
    drawn_ += drawing;
    shown_ = entry_;
    followScrolling();
  }
  placeScreenCursor(cursor_, cursor_ > 0 && cursor_ == entry_.size());
}

// Puts the screen's cursor on the cell of the entry's character `index`;
// `atEnd`: that is the place after the entry's last character.
void LineEditor::placeScreenCursor(std::size_t index, bool atEnd) {
  const long start = static_cast<long>(startRow_ - 1) * screenColumns + (startColumn_ - 1);
  const long at = start + static_cast<long>(index);
  int row = static_cast<int>(at / screenColumns) + 1;
  int column = static_cast<int>(at % screenColumns) + 1;
  // At the end of an entry that fills its row, or past the window's last
  // cell, the cursor waits in column 81 as after any full row: the next
  // character wraps, and a line end does not leave an empty row.
  if (column == 1 && (row > windowRows || atEnd)) {
    row -= 1;
    column = screenColumns + 1;
  }
  screen_.restoreCursor(row, column);
}

}  // namespace torvelin
