#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/line_editor.h"

namespace torvelin {
namespace {

KeyEvent k(Key key) { return KeyEvent{key, 0}; }

// Typed text as character keys.
std::vector<KeyEvent> typed(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(KeyEvent{Key::Character, static_cast<std::uint8_t>(c)});
  return keys;
}

std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Edit {
  ScreenModel screen;
  LineEditor::Outcome last = LineEditor::Outcome::Editing;
  std::string entry;
  std::size_t cursor = 0;
  int bells = 0;
};

Edit edit(std::string_view prompt, const std::vector<KeyEvent>& keys) {
  Edit result;
  result.screen.write(prompt);
  LineEditor editor(result.screen);
  for (const KeyEvent& key : keys) result.last = editor.apply(key);
  result.entry = editor.entry();
  result.cursor = editor.cursor();
  result.bells = result.screen.takeBells();
  return result;
}

TEST(LineEditor, EditsTheEntryAsTheKeyTableSays) {
  const auto Left = k(Key::Left);
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;
    std::string entry;
    std::size_t cursor;
    int bells = 0;
  } cases[] = {
      {"typing", typed("abc"), "abc", 3},
      {"overwrite is the starting mode", typed("abc") + std::vector{Left, Left} + typed("X"), "aXc", 2},
      {"insert mode moves the rest right",
       typed("abc") + std::vector{Left, Left, k(Key::Insert)} + typed("XY"), "aXYbc", 3},
      {"Ins switches back to overwrite",
       typed("abc") + std::vector{k(Key::Home), k(Key::Insert), k(Key::Insert)} + typed("Z"), "Zbc", 1},
      {"backspace", typed("abc") + std::vector{Left, k(Key::Backspace)}, "ac", 1},
      {"backspace at the start does nothing", std::vector{k(Key::Backspace)} + typed("a"), "a", 1},
      {"del", typed("abc") + std::vector{k(Key::Home), k(Key::Delete)}, "bc", 0},
      {"del at the end does nothing", typed("abc") + std::vector{k(Key::Delete)}, "abc", 3},
      {"right at the end adds a space", typed("ab") + std::vector{k(Key::Right)} + typed("c"), "ab c", 4},
      {"home and end", typed("abc") + std::vector{k(Key::Home)} + typed("X") + std::vector{k(Key::End)} + typed("Y"),
       "XbcY", 4},
      {"ctrl+left to the previous word", typed("one two  three") + std::vector{k(Key::CtrlLeft), k(Key::CtrlLeft)},
       "one two  three", 4},
      {"ctrl+left skips non-word characters", typed("ab, ,cd") + std::vector{k(Key::CtrlLeft), k(Key::CtrlLeft)},
       "ab, ,cd", 0},
      {"ctrl+right to the next word",
       typed("one two") + std::vector{k(Key::Home), k(Key::CtrlRight)}, "one two", 4},
      {"ctrl+right at the last word goes to the end",
       typed("one two") + std::vector{k(Key::Home), k(Key::CtrlRight), k(Key::CtrlRight)}, "one two", 7},
      {"ctrl+end deletes to the end", typed("abcdef") + std::vector{Left, Left, Left, k(Key::CtrlEnd)}, "abc", 3},
      {"esc empties the entry", typed("abc") + std::vector{k(Key::Escape)} + typed("d"), "d", 1},
      {"tab to the next multiple of 8", typed("ab") + std::vector{k(Key::Tab)} + typed("c"), "ab      c", 9},
      {"tab from a multiple of 8", typed("12345678") + std::vector{k(Key::Tab)}, "12345678        ", 16},
      {"tab inserts, even in overwrite mode", typed("abc") + std::vector{k(Key::Home), k(Key::Tab)},
       "        abc", 8},
      {"up, down, the page keys and keys without a function ring",
       typed("a") + std::vector{k(Key::Up), k(Key::Down), k(Key::PageUp), k(Key::PageDown), k(Key::Unassigned)}, "a",
       1, 5},
      {"function keys are ignored", typed("a") + std::vector{KeyEvent{Key::Function, 1}}, "a", 1, 0},
  };
  for (const Case& c : cases) {
    const Edit result = edit("", c.keys);
    EXPECT_EQ(c.entry, result.entry) << c.what;
    EXPECT_EQ(c.cursor, result.cursor) << c.what;
    EXPECT_EQ(c.bells, result.bells) << c.what;
    EXPECT_EQ(LineEditor::Outcome::Editing, result.last) << c.what;
  }
}

TEST(LineEditor, EndsWithEnterOrBreaksWithCtrlC) {
  EXPECT_EQ(LineEditor::Outcome::Entered, edit("", typed("a,b") + std::vector{k(Key::Enter)}).last);
  EXPECT_EQ(LineEditor::Outcome::Entered, edit("", {k(Key::Enter)}).last);
  EXPECT_EQ(LineEditor::Outcome::Broken, edit("", typed("a") + std::vector{k(Key::CtrlC)}).last);
}

TEST(LineEditor, RefusesThe256thCharacterWithTheBell) {
  const std::string full(255, 'x');
  {
    const Edit result = edit("", typed(full) + typed("y"));
    EXPECT_EQ(full, result.entry);
    EXPECT_EQ(1, result.bells);
  }
  {
    // Overwriting inside a full entry is still allowed; inserting is not.
    const Edit result = edit("", typed(full) + std::vector{k(Key::Home)} + typed("a") +
                                     std::vector{k(Key::Insert)} + typed("b") +
                                     std::vector{k(Key::End), k(Key::Right), k(Key::Tab)});
    EXPECT_EQ("a" + std::string(254, 'x'), result.entry);
    EXPECT_EQ(3, result.bells);
  }
  {
    // A tab fills only what room is left.
    const Edit result = edit("", typed(std::string(250, 'x')) + std::vector{k(Key::Tab)});
    EXPECT_EQ(std::string(250, 'x') + "     ", result.entry);
    EXPECT_EQ(0, result.bells);
  }
}

// What the printer echo gets: every character as it is drawn, the ones an
// edit draws again and the blanks it leaves included; cursor moves draw none.
TEST(LineEditor, KeepsTheCharactersItDrawsInTheirOrder) {
  ScreenModel screen;
  LineEditor editor(screen);
  std::string drawn;
  for (const KeyEvent& key : typed("abc") + std::vector{k(Key::Left), k(Key::Left), k(Key::Insert)} + typed("X") +
                                 std::vector{k(Key::Backspace), k(Key::Home), k(Key::CtrlEnd)}) {
    editor.apply(key);
    drawn += editor.takeDrawn();
  }
  EXPECT_EQ("abc" "Xbc" "bc " "   ", drawn);
  EXPECT_EQ("", editor.entry());
}

TEST(LineEditor, EchoesThroughTheScreenAfterThePrompt) {
  {
    const Edit result = edit("Prompt:", typed("hello") + std::vector{k(Key::Home), k(Key::Delete)});
    EXPECT_EQ("Prompt:ello", result.screen.rowText(1));
    EXPECT_EQ(1, result.screen.row());
    EXPECT_EQ(8, result.screen.column());
  }
  {
    // Shrinking the entry blanks what it left behind.
    const Edit result = edit("P ", typed("abcdef") + std::vector{k(Key::Escape)} + typed("z"));
    EXPECT_EQ("P z", result.screen.rowText(1));
    EXPECT_EQ(4, result.screen.column());
  }
  {
    // The entry wraps at column 80 like any text.
    const Edit result = edit(std::string(75, 'p'), typed("0123456789"));
    EXPECT_EQ(std::string(75, 'p') + "01234", result.screen.rowText(1));
    EXPECT_EQ("56789", result.screen.rowText(2));
    EXPECT_EQ(2, result.screen.row());
    EXPECT_EQ(6, result.screen.column());
  }
  {
    // An entry that ends exactly at column 80 leaves the cursor waiting on
    // the prompt's row.
    const Edit result = edit(std::string(70, 'p'), typed("0123456789"));
    EXPECT_EQ(1, result.screen.row());
    EXPECT_EQ(81, result.screen.column());
  }
  {
    // Control glyphs typed through their pictures are drawn, not obeyed.
    const Edit result = edit("", {KeyEvent{Key::Character, 0x0d}, KeyEvent{Key::Character, 0x07}});
    EXPECT_EQ("\x0d\x07", result.screen.rowText(1));
    EXPECT_EQ(0, result.bells);
  }
}

TEST(LineEditor, FollowsTheWindowWhenTheEntryScrollsIt) {
  ScreenModel screen;
  screen.moveCursor(29, 1);
  screen.write(std::string(70, 'p'));
  LineEditor editor(screen);
  for (const KeyEvent& key : typed(std::string(20, 'e'))) editor.apply(key);
  EXPECT_EQ(1u, screen.scrollCount());
  EXPECT_EQ(std::string(70, 'p') + std::string(10, 'e'), screen.rowText(28));
  EXPECT_EQ(std::string(10, 'e'), screen.rowText(29));
  // Editing after the scroll redraws in the right place.
  editor.apply(k(Key::Home));
  editor.apply(KeyEvent{Key::Character, 'X'});
  EXPECT_EQ(std::string(70, 'p') + "X" + std::string(9, 'e'), screen.rowText(28));
  EXPECT_EQ(std::string(10, 'e'), screen.rowText(29));
  EXPECT_EQ(28, screen.row());
  EXPECT_EQ(72, screen.column());
  EXPECT_EQ(1u, screen.scrollCount());
}

}  // namespace
}  // namespace torvelin
