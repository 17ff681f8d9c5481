#pragma once

#include <windows.h>

#include "stop_requests_windows.h"
#include "console_keys_windows.h"
#include "platform/cell_console.h"

namespace torvelin::platform {

// The console window as the program's screen: a screen buffer of the
// program's own, 80 x 30 cells, made the active one while the report is
// shown, so that the user's buffer comes back untouched at the end. Keys come
// from the console input as records, Ctrl+Break and the closing window
// through the control handler.
class WindowsConsole final : public CellConsole {
 public:
  WindowsConsole(bool inputIsConsole, ConsoleControlWatch& watch);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  bool hasKeyboard() const override { return inputIsConsole_; }

  void drawCells(std::span<const Cell> cells, int columns, Cursor cursor, bool ringBell) override;
  void writeText(std::string_view text) override;
  // The keys come as key presses (see ConsoleKeyTranslator).
  std::vector<KeyPress> readKeyPresses(std::optional<std::chrono::milliseconds> timeout) override;
  StopRequests takeStopRequests() override;

  // Gives the user's buffer back; what is written after that goes there.
  void close() override;

  // The program's own screen buffer, for reading back what was drawn.
  HANDLE screenBuffer() const { return screen_; }

 private:
  std::vector<KeyPress> takeInput();

  bool inputIsConsole_;
  ConsoleControlWatch& watch_;
  HANDLE input_;
  HANDLE original_;  // the buffer that was active at the start
  HANDLE screen_;
  DWORD originalInputMode_ = 0;
  bool resized_ = false;
  bool closed_ = false;
  ConsoleKeyTranslator keys_;
};

}  // namespace torvelin::platform
