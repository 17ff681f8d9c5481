#pragma once
// The console on a terminal: the 80 x 30 colour screen kept as a model and
// drawn frame by frame, the prompts' line editor, and the keyboard watch
// between steps (Ctrl+Break, pause, printer echo, suspend, the signals that
// end the run).

#include <deque>
#include <memory>
#include <optional>

#include "output/console.h"
#include "output/key_decoder.h"
#include "output/line_editor.h"
#include "output/screen_model.h"
#include "output/screen_renderer.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace torvelin {

class TerminalConsole final : public Console {
 public:
  TerminalConsole(platform::Terminal& terminal, platform::StandardStreams& streams,
                  platform::Printer& printer);

  void prepareScreen() override;
  void clearScreen() override;
  void setColour(int colour) override;
  void writeScreenLine(std::string_view text) override;
  void writeScreenRow(const ReportRow& row) override;
  void waitForEnter(std::string_view prompt) override;
  void checkKeyboard() override;
  void restoreDisplay() override;

  void writeStopText(std::string_view text) override;
  void writeStopLineEnd() override;
  bool isInteractive() const override { return terminal_.hasKeyboard(); }
  void discardTypeAhead() override;
  void waitForKeyPress() override;
  void writeAfterRestore(std::string_view line) override;

  const ScreenModel& screen() const { return screen_; }

 private:
  void write(std::string_view text);
  void lineEnd();
  void switchPrinterEcho();
  void echoToPrinter(std::string_view text);
  void show(bool cursorVisible = false);
  int columnAfter(std::string_view text) const;

  std::string readEntryFromKeyboard();
  std::string readEntryFromInput();
  KeyEvent nextKey();
  void readKeys(std::optional<std::chrono::milliseconds> timeout);
  std::string readKeyBytes(std::optional<std::chrono::milliseconds> timeout);
  void take(const std::vector<KeyEvent>& keys);
  void actOnSignals();
  void suspend();

  platform::Terminal& terminal_;
  platform::StandardStreams& streams_;
  platform::Printer& printer_;
  ScreenModel screen_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<KeyEvent> typeAhead_;
  bool paused_ = false;
  bool printerEcho_ = false;
  bool printerFailed_ = false;
  bool suspendAsked_ = false;
  bool restored_ = false;
};

// The console on the terminal that `devices` hold, which it keeps until it
// ends.
std::unique_ptr<Console> makeTerminalConsole(std::unique_ptr<platform::TerminalDevices> devices,
                                             platform::StandardStreams& streams);

}  // namespace torvelin
