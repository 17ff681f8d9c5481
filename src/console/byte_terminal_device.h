#pragma once
// The console on a terminal of bytes: the screen drawn through the
// renderer's escape sequences, the bytes the terminal sends for keys decoded
// into keys.

#include <memory>

#include "console/console_device.h"
#include "platform/byte_terminal.h"
#include "screen/key_decoder.h"
#include "screen/screen_renderer.h"

namespace torvelin {

class ByteTerminalDevice final : public ConsoleDevice {
 public:
  explicit ByteTerminalDevice(std::unique_ptr<platform::ByteTerminal> terminal);

  bool hasKeyboard() const override { return terminal_->hasKeyboard(); }
  void show(const ScreenModel& screen, bool cursorVisible, bool ringBell) override;
  void invalidate() override { renderer_.invalidate(); }
  std::vector<KeyEvent> readKeys(std::optional<std::chrono::milliseconds> timeout) override;
  void discardKeys() override;
  platform::StopRequests takeStopRequests() override;
  void suspend() override;
  void close() override { terminal_->close(); }
  void writeAfterClose(std::string_view line) override;

 private:
  void fitToTerminal();

  std::unique_ptr<platform::ByteTerminal> terminal_;
  // What the terminal shows, kept by the renderer, which sends only what
  // changed.
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
};

}  // namespace torvelin
