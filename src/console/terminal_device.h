#pragma once
// The console on a terminal: the screen console drawing through the
// renderer's escape sequences, or cell by cell where the terminal is a buffer
// of cells, and reading the bytes the terminal sends for keys, or its key
// presses where it gives them whole.

#include <memory>
#include <optional>
#include <variant>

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
  // What a terminal of cells shows now; no cursor when it must be drawn
  // afresh.
  struct DrawnCells {
    ScreenCells cells{};
    std::optional<platform::TerminalCursor> cursor;
  };

  static std::variant<ScreenRenderer, DrawnCells> shownOn(const platform::Terminal& terminal);
  void drawCells(DrawnCells& drawn, const ScreenModel& screen, bool cursorVisible, bool ringBell);
  void fitToTerminal();

  std::unique_ptr<platform::Terminal> terminal_;
  // What the terminal shows, kept once, the way it is drawn: by the
  // renderer, which sends only what changed, or as the cells last drawn.
  std::variant<ScreenRenderer, DrawnCells> shown_;
  KeyDecoder decoder_;
};

}  // namespace torvelin
