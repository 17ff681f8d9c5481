// The console window under the report: what the program draws is read back
// from the console's cells with ReadConsoleOutputW, keys are put in with
// WriteConsoleInputW. Needs a console: run it on a terminal (under Wine, in
// a pseudo-terminal, which Wine's console host serves).

#include "terminal_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/screen_console.h"
#include "console/cell_console_device.h"
#include "printer_windows.h"
#include "vocabulary/run_failure.h"
#include "standard_streams_windows.h"

namespace torvelin::platform {
namespace {

// The cells of one row of `buffer`.
std::vector<CHAR_INFO> rowOf(HANDLE buffer, int row) {
  std::vector<CHAR_INFO> cells(80);
  SMALL_RECT region{0, static_cast<SHORT>(row - 1), 79, static_cast<SHORT>(row - 1)};
  EXPECT_TRUE(::ReadConsoleOutputW(buffer, cells.data(), COORD{80, 1}, COORD{0, 0}, &region));
  return cells;
}

std::wstring textOf(const std::vector<CHAR_INFO>& cells) {
  std::wstring text;
  for (const CHAR_INFO& cell : cells) text += cell.Char.UnicodeChar;
  return text.substr(0, text.find_last_not_of(L' ') + 1);
}

void type(std::wstring_view keys) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  for (const wchar_t key : keys) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : key == L'\x1b' ? VK_ESCAPE : 0;
    record.Event.KeyEvent.uChar.UnicodeChar = key;
    DWORD written = 0;
    ASSERT_TRUE(::WriteConsoleInputW(input, &record, 1, &written));
  }
}

class ConsoleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Its CTest test gives it one; a run without would prove nothing.
    if (!streams.outputIsTerminal() || !streams.inputIsTerminal()) FAIL() << "needs a console: run it on a terminal";
    ::FlushConsoleInputBuffer(::GetStdHandle(STD_INPUT_HANDLE));
  }

  // The program's console on the console window, which the test reads back.
  // Its printer is never asked to print: echo stays off.
  struct Opened {
    WindowsConsole& window;
    ScreenConsole console;
  };
  Opened openConsole() {
    auto window = std::make_unique<WindowsConsole>(true, watch);
    WindowsConsole& shown = *window;
    return {shown, ScreenConsole(std::make_unique<CellConsoleDevice>(std::move(window)), streams,
                                 std::make_unique<WindowsSpoolerPrinter>())};
  }

  WindowsStandardStreams streams;
  ConsoleControlWatch watch;
};

TEST_F(ConsoleWindow, DrawsTheScreenModelInItsOwnBufferAndGivesTheUsersBack) {
  const HANDLE users = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CHAR_INFO marker{};
  marker.Char.UnicodeChar = L'M';
  marker.Attributes = 7;
  SMALL_RECT corner{0, 0, 0, 0};
  ASSERT_TRUE(::WriteConsoleOutputW(users, &marker, COORD{1, 1}, COORD{0, 0}, &corner));

  auto [window, console] = openConsole();
  console.prepareScreen();
  console.setColour(14);
  console.writeScreenLine("Best Player Lap Speeds");
  console.setColour(7);
  console.writeScreenLine("\xb0\xdb \x82t\xe9");  // glyphs of code page 437, not of Windows' code pages
  console.setColour(10);
  console.writeScreenLine("banner");

  const std::vector<CHAR_INFO> header = rowOf(window.screenBuffer(), 1);
  EXPECT_EQ(L"Best Player Lap Speeds", textOf(header));
  EXPECT_EQ(14, header[0].Attributes);  // yellow on black: the colour number is the attribute
  const std::vector<CHAR_INFO> glyphs = rowOf(window.screenBuffer(), 2);
  EXPECT_EQ(L"\u2591\u2588 \u00e9t\u0398", textOf(glyphs));
  EXPECT_EQ(7, glyphs[0].Attributes);  // light grey keeps its black background
  EXPECT_EQ(10, rowOf(window.screenBuffer(), 3)[0].Attributes);
  EXPECT_EQ(L"", textOf(rowOf(window.screenBuffer(), 4)));

  CONSOLE_SCREEN_BUFFER_INFO shape{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(window.screenBuffer(), &shape));
  EXPECT_EQ(80, shape.dwSize.X);
  EXPECT_EQ(30, shape.dwSize.Y);
  EXPECT_EQ(0, shape.dwCursorPosition.X);
  EXPECT_EQ(3, shape.dwCursorPosition.Y);

  console.restoreDisplay();
  EXPECT_EQ(L'M', rowOf(users, 1)[0].Char.UnicodeChar);
  // The active buffer is the user's again.
  const HANDLE active = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, active);
  EXPECT_EQ(L'M', rowOf(active, 1)[0].Char.UnicodeChar);
  ::CloseHandle(active);
}

// Without a key wait (the answers come from a file), the failure line would
// leave with the program's buffer: it is written again in the user's.
TEST_F(ConsoleWindow, TheLineWrittenAfterTheScreenIsGivenBackGoesToTheUsersBuffer) {
  const HANDLE users = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_TRUE(::SetConsoleCursorPosition(users, COORD{0, 5}));  // on the sixth row
  auto [window, console] = openConsole();
  console.prepareScreen();
  console.writeScreenLine("on the program's screen");
  console.restoreDisplay();
  console.writeAfterRestore("Path not found in line 5 of module TORVELIN at address 0063:1A2B");
  EXPECT_EQ(L"Path not found in line 5 of module TORVELIN at address 0063:1A2B", textOf(rowOf(users, 6)));
  CONSOLE_SCREEN_BUFFER_INFO shape{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(users, &shape));
  EXPECT_EQ(0, shape.dwCursorPosition.X);  // at the start of the next line
  EXPECT_EQ(6, shape.dwCursorPosition.Y);
}

TEST_F(ConsoleWindow, TypedKeysAnswerThePromptAndAreEchoed) {
  auto [window, console] = openConsole();
  console.prepareScreen();
  type(L"a,b\r");  // not acceptable: a comma
  type(L"ok\r");
  console.waitForEnter("Press <enter> to continue...");
  EXPECT_EQ(L"Press <enter> to continue...a,b", textOf(rowOf(window.screenBuffer(), 1)));
  EXPECT_EQ(L"Redo from start", textOf(rowOf(window.screenBuffer(), 2)));
  EXPECT_EQ(L"Press <enter> to continue...ok", textOf(rowOf(window.screenBuffer(), 3)));
}

// A key record is a whole key: Esc is read at once, with no wait for the
// sequence it could begin on a terminal.
TEST_F(ConsoleWindow, EscIsAKeyAtOnce) {
  CellConsoleDevice device(std::make_unique<WindowsConsole>(true, watch));
  type(L"\x1b[A");
  EXPECT_EQ((std::vector<KeyEvent>{{Key::Escape}, {Key::Character, '['}, {Key::Character, 'A'}}),
            device.readKeys(std::chrono::milliseconds(0)));
}

// Wine cannot deliver Ctrl+Break: the handler is called as Windows would.
TEST_F(ConsoleWindow, CtrlBreakEndsTheWaitAtThePrompt) {
  auto [window, console] = openConsole();
  console.prepareScreen();
  handleConsoleControl(CTRL_BREAK_EVENT);
  EXPECT_THROW(console.waitForEnter("Press <enter> to continue..."), RunBreak);
}

}  // namespace
}  // namespace torvelin::platform
