#include <memory>

#include "output/screen_console.h"
#include "output/terminal_console.h"
#include "platform/posix_terminal.h"
#include "platform/signal_watch.h"
#include "platform/spooler_printer.h"

namespace torvelin {
namespace {

// Owns what the console works with, in the order they must end: the
// console first, the terminal (which gives the screen back) before the watch
// that its signals come through.
class OwningTerminalConsole final : public Console {
 public:
  OwningTerminalConsole(platform::StandardStreams& streams, PageSink* pages)
      : terminal_(streams.inputIsTerminal(), signals_), device_(terminal_), console_(device_, streams, printer_, pages) {}

  void prepareScreen() override { console_.prepareScreen(); }
  void clearScreen() override { console_.clearScreen(); }
  void setColour(int colour) override { console_.setColour(colour); }
  void writeScreenLine(std::string_view text) override { console_.writeScreenLine(text); }
  void writeScreenRow(const ReportRow& row) override { console_.writeScreenRow(row); }
  void waitForEnter(std::string_view prompt) override { console_.waitForEnter(prompt); }
  void checkKeyboard() override { console_.checkKeyboard(); }
  void restoreDisplay() override { console_.restoreDisplay(); }
  void writeStopText(std::string_view text) override { console_.writeStopText(text); }
  void writeStopLineEnd() override { console_.writeStopLineEnd(); }
  bool isInteractive() const override { return console_.isInteractive(); }
  void discardTypeAhead() override { console_.discardTypeAhead(); }
  void waitForKeyPress() override { console_.waitForKeyPress(); }
  const ScreenModel& screen() const override { return console_.screen(); }

 private:
  platform::SignalWatch signals_;
  platform::SpoolerPrinter printer_;
  platform::PosixTerminal terminal_;
  TerminalDevice device_;
  ScreenConsole console_;
};

}  // namespace

std::unique_ptr<Console> makeTerminalConsole(platform::StandardStreams& streams, PageSink* pages) {
  return std::make_unique<OwningTerminalConsole>(streams, pages);
}

}  // namespace torvelin
