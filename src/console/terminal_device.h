#pragma once
// The console on a terminal: the screen console drawing through the
// renderer's escape sequences, or cell by cell where the terminal is a buffer
// of cells, and reading the bytes the terminal sends for keys.

#include <memory>
#include <optional>

#include "console/console_device.h"
#include "platform/terminal.h"
#include "screen/key_decoder.h"
#include "screen/screen_renderer.h"

namespace torvelin {

class TerminalDevice final : public ConsoleDevice {
 public:
  explicit TerminalDevice(std::unique_ptr<platform::Terminal> terminal);

  bool hasKeyboard() const override { return terminal_->hasKeyboard(); }
  void show(const ScreenModel& screen, bool cursorVisible, bool ringBell) override;
  void invalidate() override;
  std::vector<KeyEvent> readKeys(std::optional<std::chrono::milliseconds> timeout) override;
  void discardKeys() override;
  platform::StopRequests takeStopRequests() override;
  void suspend() override;
  void close() override { terminal_->close(); }
  void writeAfterClose(std::string_view line) override;

 private:
  void drawCells(const ScreenModel& screen, bool cursorVisible, bool ringBell);

  std::unique_ptr<platform::Terminal> terminal_;
  ScreenRenderer renderer_;
  // What a terminal of cells shows now; no cursor when it must be drawn
  // afresh.
  ScreenCells drawnScreen_{};
  std::optional<platform::TerminalCursor> drawnCursor_;
  KeyDecoder decoder_;
};

}  // namespace torvelin
