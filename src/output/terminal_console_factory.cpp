#include <memory>

#include "output/terminal_console.h"

namespace torvelin {
namespace {

// Owns the terminal the console works with; the console ends first, then the
// devices, which give the screen back.
class OwningTerminalConsole final : public Console {
 public:
  OwningTerminalConsole(std::unique_ptr<platform::TerminalDevices> devices, platform::StandardStreams& streams)
      : devices_(std::move(devices)), console_(devices_->terminal(), streams, devices_->printer()) {}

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
  void writeAfterRestore(std::string_view line) override { console_.writeAfterRestore(line); }

 private:
  std::unique_ptr<platform::TerminalDevices> devices_;
  TerminalConsole console_;
};

}  // namespace

std::unique_ptr<Console> makeTerminalConsole(std::unique_ptr<platform::TerminalDevices> devices,
                                             platform::StandardStreams& streams) {
  return std::make_unique<OwningTerminalConsole>(std::move(devices), streams);
}

}  // namespace torvelin
