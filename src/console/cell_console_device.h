#pragma once
// The console on a console of cells: the screen written cell by cell, in
// the glyphs of its code page, and the key presses the console gives whole.

#include <memory>
#include <optional>

#include "console/console_device.h"
#include "platform/cell_console.h"

namespace torvelin {

class CellConsoleDevice final : public ConsoleDevice {
 public:
  explicit CellConsoleDevice(std::unique_ptr<platform::CellConsole> console);

  bool hasKeyboard() const override { return console_->hasKeyboard(); }
  void show(const ScreenModel& screen, bool cursorVisible, bool ringBell) override;
  void invalidate() override { drawnCursor_.reset(); }
  std::vector<KeyEvent> readKeys(std::optional<std::chrono::milliseconds> timeout) override;
  void discardKeys() override;
  platform::StopRequests takeStopRequests() override { return console_->takeStopRequests(); }
  void suspend() override;
  void close() override { console_->close(); }
  void writeAfterClose(std::string_view line) override;

 private:
  std::unique_ptr<platform::CellConsole> console_;
  // What the console shows now: the cells last drawn and the cursor; no
  // cursor when it must be drawn afresh.
  ScreenCells drawnCells_{};
  std::optional<platform::CellConsole::Cursor> drawnCursor_;
};

}  // namespace torvelin
