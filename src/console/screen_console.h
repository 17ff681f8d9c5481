#pragma once
// The console that draws its own 80 x 30 colour screen, on a terminal or in a
// window: the screen kept as a model and shown frame by frame, the prompts'
// line editor, and the keyboard watch between steps (Ctrl+Break, pause,
// printer echo, suspend, the requests that end the run).

#include <deque>
#include <memory>

#include "console/console_device.h"
#include "console/prompting_console.h"
#include "screen/line_editor.h"
#include "console/page_sink.h"
#include "screen/screen_model.h"
#include "platform/printer.h"
#include "platform/standard_streams.h"

namespace torvelin {

class ScreenConsole final : public PromptingConsole {
 public:
  // The console keeps `device` and `printer` until it ends. `pages`, where
  // given, receives the screen at every prompt.
  ScreenConsole(std::unique_ptr<ConsoleDevice> device, platform::StandardStreams& streams,
                std::unique_ptr<platform::Printer> printer, PageSink* pages = nullptr);

  void prepareScreen() override;
  void clearScreen() override;
  void setColour(int colour) override;
  void writeScreenLine(std::string_view text) override;
  void writeScreenRow(const ReportRow& row) override;
  void checkKeyboard() override;
  void restoreDisplay() override;

  bool isInteractive() const override { return device_->hasKeyboard(); }
  void discardTypeAhead() override;
  void waitForKeyPress() override;
  void writeAfterRestore(std::string_view line) override;

 private:
  void write(std::string_view text) override;
  void writeLineEnd() override;
  std::string readEntry() override;
  void showStopText() override { show(); }
  void switchPrinterEcho();
  void echoToPrinter(std::string_view text);
  void show(bool cursorVisible = false);

  std::string readEntryFromKeyboard();
  std::string readEntryFromInput();
  KeyEvent nextKey();
  void readKeys(std::optional<std::chrono::milliseconds> timeout);
  std::vector<KeyEvent> readDeviceKeys(std::optional<std::chrono::milliseconds> timeout);
  void take(const std::vector<KeyEvent>& keys);
  void actOnSignals();
  void suspend();

  // The device ends first, giving the display back before the printer
  // hands its text in.
  std::unique_ptr<platform::Printer> printer_;
  std::unique_ptr<ConsoleDevice> device_;
  platform::StandardStreams& streams_;
  std::deque<KeyEvent> typeAhead_;
  bool paused_ = false;
  bool printerEcho_ = false;
  bool printerFailed_ = false;
  bool suspendAsked_ = false;
  bool restored_ = false;
};

}  // namespace torvelin
