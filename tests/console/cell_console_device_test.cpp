#include "console/cell_console_device.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/screen_console.h"
#include "support/memory_streams.h"

namespace torvelin {
namespace {

using std::chrono::milliseconds;

// A console of cells, as the Windows console is, whose key presses come from
// a script: each read takes the next step. A read that would wait forever
// with nothing scripted is a fault of the console under test.
class ScriptedCellConsole final : public platform::CellConsole {
 public:
  struct Drawing {
    std::vector<Cell> cells;
    Cursor cursor;
    bool bell;
  };
  std::vector<Drawing> drawings;
  std::deque<std::vector<platform::KeyPress>> steps;
  std::string written;
  bool closed = false;

  bool hasKeyboard() const override { return true; }
  void drawCells(std::span<const Cell> cells, int columns, Cursor cursor, bool ringBell) override {
    EXPECT_EQ(80, columns);
    drawings.push_back({{cells.begin(), cells.end()}, cursor, ringBell});
  }
  void writeText(std::string_view text) override { written += text; }
  std::vector<platform::KeyPress> readKeyPresses(std::optional<milliseconds> timeout) override {
    if (steps.empty()) {
      if (!timeout) throw std::logic_error("waits for a key that never comes");
      return {};
    }
    std::vector<platform::KeyPress> presses = steps.front();
    steps.pop_front();
    return presses;
  }
  platform::StopRequests takeStopRequests() override { return {}; }
  void close() override { closed = true; }
};

class RecordingPrinter final : public platform::Printer {
 public:
  void print(std::string_view) override {}
};

platform::KeyPress typed(char32_t character) { return {{Key::Character}, character}; }

// A prepared console; it owns its cell console, which the test keeps
// looking at.
struct Fixture {
  Fixture() : Fixture(std::make_unique<ScriptedCellConsole>()) {}
  ScriptedCellConsole& cells;
  testing::MemoryStreams streams;
  ScreenConsole console;

 private:
  explicit Fixture(std::unique_ptr<ScriptedCellConsole> own)
      : cells(*own),
        console(std::make_unique<CellConsoleDevice>(std::move(own)), streams, std::make_unique<RecordingPrinter>()) {
    console.prepareScreen();
  }
};

// The whole screen as glyphs and colour numbers, and only when something on
// it changed; the bell goes with the cells, never as text.
TEST(CellConsoleDevice, DrawsTheScreenCellByCellWhenItChanges) {
  Fixture f;
  f.console.setColour(14);
  f.console.writeScreenLine("Hi\xb0");
  ASSERT_FALSE(f.cells.drawings.empty());
  const ScriptedCellConsole::Drawing& drawn = f.cells.drawings.back();
  ASSERT_EQ(30u * 80u, drawn.cells.size());
  EXPECT_EQ((platform::CellConsole::Cell{u'H', 14}), drawn.cells[0]);
  EXPECT_EQ((platform::CellConsole::Cell{u'\u2591', 14}), drawn.cells[2]);
  EXPECT_EQ(0, drawn.cells[80].colour);  // the next row is blank
  EXPECT_EQ((platform::CellConsole::Cursor{2, 1, false}), drawn.cursor);
  const std::size_t drawingsSoFar = f.cells.drawings.size();
  f.console.checkKeyboard();
  f.console.clearScreen();
  f.console.clearScreen();
  EXPECT_EQ(drawingsSoFar + 1, f.cells.drawings.size());  // one change, one drawing
  f.console.writeScreenLine("\a");
  EXPECT_TRUE(f.cells.drawings.back().bell);
  EXPECT_EQ("", f.cells.written);
}

// Each key press is a key at once: Esc needs no wait to be told from the
// start of a sequence, and a character is looked up in code page 437.
TEST(CellConsoleDevice, KeyPressesAreTheKeysThemselves) {
  Fixture f;
  f.cells.steps.push_back({typed(U'x'), {{Key::Escape}}, typed(U'\u00e9'), typed(U't')});
  f.cells.steps.push_back({{{Key::Enter}}});
  f.console.waitForEnter("P:");
  EXPECT_EQ("P:\x82t", f.console.screen().rowText(1));  // Esc took the x away
  EXPECT_TRUE(f.cells.steps.empty());
}

// The console has no job control: Ctrl+Z only has the screen drawn afresh,
// unchanged as it is.
TEST(CellConsoleDevice, ASuspendDrawsTheSameScreenAgain) {
  Fixture f;
  f.console.writeScreenLine("shown");
  const std::size_t drawingsSoFar = f.cells.drawings.size();
  f.cells.steps.push_back({typed(U'\x1a')});
  f.console.checkKeyboard();
  ASSERT_EQ(drawingsSoFar + 1, f.cells.drawings.size());
  EXPECT_EQ(u's', f.cells.drawings.back().cells[0].glyph);
}

TEST(CellConsoleDevice, TheTypeAheadGoesAndTheLineAfterTheScreenIsText) {
  Fixture f;
  f.cells.steps.push_back({typed(U'a')});
  f.cells.steps.push_back({typed(U'b')});
  f.console.discardTypeAhead();
  EXPECT_TRUE(f.cells.steps.empty());
  f.console.restoreDisplay();
  EXPECT_TRUE(f.cells.closed);
  f.console.writeAfterRestore("Path not found");
  EXPECT_EQ("Path not found\r\n", f.cells.written);
}

}  // namespace
}  // namespace torvelin
