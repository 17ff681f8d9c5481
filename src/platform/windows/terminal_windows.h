#pragma once

#include <windows.h>

#include "character_set_windows.h"
#include "stop_requests_windows.h"
#include "console_keys_windows.h"
#include "platform/terminal.h"

namespace torvelin::platform {

// The console window as the program's screen: a screen buffer of the
// program's own, 80 x 30 cells, made the active one while the report is
// shown, so that the user's buffer comes back untouched at the end. Keys come
// from the console input as records, Ctrl+Break and the closing window
// through the control handler.
class WindowsConsole final : public Terminal {
 public:
  WindowsConsole(bool inputIsConsole, ConsoleControlWatch& watch);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  bool hasKeyboard() const override { return inputIsConsole_; }
  bool hasTrueColour() const override { return false; }
  TerminalExtent extent() const override;
  const CharacterSet& characterSet() const override { return characters_; }
  // The keys come as key presses (see ConsoleKeyTranslator), never as bytes.
  KeySequences keySequences() const override { return {}; }
  bool givesKeyPresses() const override { return true; }

  void write(std::string_view frame) override;
  bool takesCells() const override { return true; }
  void drawCells(std::span<const TerminalCell> cells, int columns, TerminalCursor cursor, bool ringBell) override;
  std::vector<KeyPress> readKeyPresses(std::optional<std::chrono::milliseconds> timeout) override;
  std::chrono::milliseconds now() const override;
  StopRequests takeStopRequests() override;

  // Windows has no suspend key and no job control: nothing to step aside for.
  void suspend() override {}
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
  ConsoleCodePage characters_;
};

}  // namespace torvelin::platform
