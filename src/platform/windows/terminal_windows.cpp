#include "terminal_windows.h"

#include <array>
#include <vector>

#include "error_windows.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

constexpr SHORT screenColumns = 80;
constexpr SHORT screenRows = 30;

// Makes the buffer 80 x 30 with a window of the same size: the window must
// never be larger than the buffer, so it shrinks first. A console that
// cannot show that many cells keeps the largest window it can.
void shapeScreen(HANDLE screen) {
  SMALL_RECT tiny{0, 0, 0, 0};
  ::SetConsoleWindowInfo(screen, TRUE, &tiny);
  ::SetConsoleScreenBufferSize(screen, COORD{screenColumns, screenRows});
  const COORD largest = ::GetLargestConsoleWindowSize(screen);
  const SHORT right = static_cast<SHORT>((largest.X > 0 && largest.X < screenColumns ? largest.X : screenColumns) - 1);
  const SHORT bottom = static_cast<SHORT>((largest.Y > 0 && largest.Y < screenRows ? largest.Y : screenRows) - 1);
  SMALL_RECT whole{0, 0, right, bottom};
  ::SetConsoleWindowInfo(screen, TRUE, &whole);
}

}  // namespace

WindowsConsole::WindowsConsole(bool inputIsConsole, ConsoleControlWatch& watch)
    : inputIsConsole_(inputIsConsole),
      watch_(watch),
      input_(::GetStdHandle(STD_INPUT_HANDLE)),
      // The user's buffer itself: under Wine the standard handle follows
      // whichever buffer is active.
      original_(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr)) {
  if (original_ == INVALID_HANDLE_VALUE) failWithLastError("CreateFileW CONOUT$");
  screen_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen_ == INVALID_HANDLE_VALUE) {
    ::CloseHandle(original_);
    failWithLastError("CreateConsoleScreenBuffer");
  }
  shapeScreen(screen_);
  if (!::SetConsoleActiveScreenBuffer(screen_)) {
    ::CloseHandle(screen_);
    ::CloseHandle(original_);
    failWithLastError("SetConsoleActiveScreenBuffer");
  }
  if (inputIsConsole_ && ::GetConsoleMode(input_, &originalInputMode_)) {
    // Keys one by one, unechoed, Ctrl+C as a key; no mouse selection that
    // would freeze the output; size changes reported.
    ::SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  }
}

WindowsConsole::~WindowsConsole() {
  close();
  ::CloseHandle(original_);
}

void WindowsConsole::writeText(std::string_view text) {
  const std::wstring wide = wideFromUtf8(text);
  DWORD written = 0;
  if (!::WriteConsoleW(closed_ ? original_ : screen_, wide.data(), static_cast<DWORD>(wide.size()), &written,
                       nullptr)) {
    failWithLastError("WriteConsoleW");
  }
}

void WindowsConsole::drawCells(std::span<const Cell> cells, int columns, Cursor cursor, bool ringBell) {
  const auto rows = static_cast<SHORT>(cells.size() / static_cast<std::size_t>(columns));
  std::vector<CHAR_INFO> buffer(cells.size());
  for (std::size_t at = 0; at < cells.size(); ++at) {
    buffer[at].Char.UnicodeChar = static_cast<WCHAR>(cells[at].glyph == 0 ? u' ' : cells[at].glyph);
    // The console's attribute bits are the display's colour numbers in the
    // same order; the background stays black.
    buffer[at].Attributes = cells[at].colour & 0x0F;
  }
  SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  if (!::WriteConsoleOutputW(screen_, buffer.data(), COORD{static_cast<SHORT>(columns), rows}, COORD{0, 0},
                             &region)) {
    failWithLastError("WriteConsoleOutputW");
  }
  // Wine's console on a terminal moves the terminal's cursor only while it
  // is shown: it is placed shown, then hidden, so that a hidden cursor too
  // waits after the text, as in a terminal of the POSIX build.
  const CONSOLE_CURSOR_INFO shown{25, TRUE};
  ::SetConsoleCursorInfo(screen_, &shown);
  ::SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(cursor.column - 1), static_cast<SHORT>(cursor.row - 1)});
  const CONSOLE_CURSOR_INFO shape{25, cursor.visible ? TRUE : FALSE};
  ::SetConsoleCursorInfo(screen_, &shape);
  // The bell is the console's own, so that the program needs nothing of the
  // window system: a program that loads it gets no control handler call for
  // logging off and shutting down.
  if (ringBell) writeText("\a");
}

std::vector<KeyPress> WindowsConsole::takeInput() {
  std::vector<KeyPress> presses;
  std::array<INPUT_RECORD, 64> records{};
  for (;;) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) failWithLastError("GetNumberOfConsoleInputEvents");
    if (waiting == 0) return presses;
    DWORD got = 0;
    if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &got)) {
      failWithLastError("ReadConsoleInputW");
    }
    for (DWORD at = 0; at < got; ++at) {
      if (records[at].EventType == KEY_EVENT) {
        const std::vector<KeyPress> more = keys_.pressesOf(records[at].Event.KeyEvent);
        presses.insert(presses.end(), more.begin(), more.end());
      }
      if (records[at].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
    }
  }
}

std::vector<KeyPress> WindowsConsole::readKeyPresses(std::optional<std::chrono::milliseconds> timeout) {
  if (!inputIsConsole_) return {};
  const std::vector<KeyPress> ready = takeInput();
  if (!ready.empty()) return ready;
  const std::array<HANDLE, 2> waited{input_, watch_.wakeEvent()};
  const DWORD wait = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
  if (::WaitForMultipleObjects(2, waited.data(), FALSE, wait) == WAIT_FAILED) {
    failWithLastError("WaitForMultipleObjects");
  }
  return takeInput();
}

StopRequests WindowsConsole::takeStopRequests() {
  StopRequests requests = watch_.take();
  requests.screenResized = resized_;
  resized_ = false;
  return requests;
}

void WindowsConsole::close() {
  if (closed_) return;
  closed_ = true;
  if (inputIsConsole_) ::SetConsoleMode(input_, originalInputMode_);
  ::SetConsoleActiveScreenBuffer(original_);
  ::CloseHandle(screen_);
}

}  // namespace torvelin::platform
