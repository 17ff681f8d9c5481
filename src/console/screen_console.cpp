#include "console/screen_console.h"

#include "console/report_screen.h"
#include "platform/system_error.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

// Keys beyond this many waiting are refused with the bell, as a full
// keyboard buffer would.
constexpr std::size_t typeAheadRoom = 4096;

template <typename Action>
auto asDeviceError(FailurePlace place, Action action) {
  try {
    return action();
  } catch (const platform::SystemError&) {
    throw RunFailure(message::deviceIoError, place);
  }
}

}  // namespace

ScreenConsole::ScreenConsole(std::unique_ptr<ConsoleDevice> device, platform::StandardStreams& streams,
                             std::unique_ptr<platform::Printer> printer, PageSink* pages)
    : PromptingConsole(pages), printer_(std::move(printer)), device_(std::move(device)), streams_(streams) {}

void ScreenConsole::prepareScreen() {
  startReportScreen(screen_);
  device_->invalidate();
  show();
}

void ScreenConsole::clearScreen() {
  screen_.clear();
  show();
}

void ScreenConsole::setColour(int colour) { screen_.setColour(colour); }

void ScreenConsole::writeScreenLine(std::string_view text) {
  write(text);
  writeLineEnd();
  show();
}

void ScreenConsole::writeScreenRow(const ReportRow& row) {
  drawReportRow(screen_, row, [this](std::string_view line) {
    write(line);
    writeLineEnd();
  });
  show();
}

std::string ScreenConsole::readEntry() {
  return device_->hasKeyboard() ? readEntryFromKeyboard() : readEntryFromInput();
}

std::string ScreenConsole::readEntryFromKeyboard() {
  show(true);
  LineEditor editor(screen_);
  for (;;) {
    const LineEditor::Outcome outcome = editor.apply(nextKey());
    echoToPrinter(editor.takeDrawn());
    if (outcome == LineEditor::Outcome::Broken) {
      // "*Break*" follows the typed entry on the prompt's line.
      editor.apply(KeyEvent{Key::End});
      show();
      throw RunBreak();
    }
    if (outcome == LineEditor::Outcome::Entered) break;
    show(true);
  }
  show();
  return editor.entry();
}

// Standard input is not the terminal: the screen shows the prompt and the
// answer comes from the input, which is not echoed.
std::string ScreenConsole::readEntryFromInput() {
  show();
  actOnSignals();
  std::optional<std::string> entry =
      asDeviceError(FailurePlace::screenInputRefused, [&] { return streams_.readInputLine([this] { actOnSignals(); }); });
  actOnSignals();
  if (!entry) throw RunFailure(message::inputPastEndOfFile, FailurePlace::screenInputEnded);
  return std::move(*entry);
}

void ScreenConsole::checkKeyboard() {
  if (device_->hasKeyboard()) readKeys(std::chrono::milliseconds(0));
  actOnSignals();
  // The pause key halts here until the next key, which take() discards.
  while (paused_) {
    show();
    readKeys(std::nullopt);
    actOnSignals();
  }
}

void ScreenConsole::restoreDisplay() {
  if (restored_) return;
  restored_ = true;
  asDeviceError(FailurePlace::restoreDisplayRefused, [this] { device_->close(); });
}

void ScreenConsole::writeAfterRestore(std::string_view line) {
  if (!restored_) return;
  asDeviceError(FailurePlace::writeAfterRestoreRefused, [&] { device_->writeAfterClose(line); });
}

void ScreenConsole::discardTypeAhead() {
  if (device_->hasKeyboard()) device_->discardKeys();
  typeAhead_.clear();
  paused_ = false;
}

void ScreenConsole::waitForKeyPress() {
  if (!device_->hasKeyboard()) return;
  show();
  for (;;) {
    if (!readDeviceKeys(std::nullopt).empty()) return;
    const platform::StopRequests requests = device_->takeStopRequests();
    // A request to end the program still ends it as that request expects;
    // Break ends the wait as a key would.
    if (requests.termination) throw RunTerminated(*requests.termination);
    if (requests.breakRequested) return;
    if (requests.suspendRequested) suspend();
    show();
  }
}

// With printer echo on, each character goes to the printer as it is drawn,
// so that a printer which cannot take one stops the text there.
void ScreenConsole::write(std::string_view text) {
  if (!printerEcho_) {
    screen_.write(text);
    return;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::string_view character = text.substr(at, 1);
    screen_.write(character);
    echoToPrinter(character);
  }
}

void ScreenConsole::writeLineEnd() {
  screen_.lineEnd();
  echoToPrinter("\r");
}

// The spooler is started as echo is switched on, so that one which cannot
// start, or takes no text, fails the next write and not some later one.
void ScreenConsole::switchPrinterEcho() {
  printerEcho_ = !printerEcho_;
  if (!printerEcho_ || printerFailed_) return;
  try {
    printer_->print({});
  } catch (const platform::SystemError&) {
    printerFailed_ = true;
  }
}

// The printer gets the screen's text as written, a line feed after every
// carriage return.
void ScreenConsole::echoToPrinter(std::string_view text) {
  if (!printerEcho_ || text.empty()) return;
  if (printerFailed_) {
    printerEcho_ = false;
    throw RunFailure(message::deviceIoError, FailurePlace::printerFailedBefore);
  }
  std::string printed;
  printed.reserve(text.size() + 2);
  for (char c : text) {
    printed.push_back(c);
    if (c == '\r') printed.push_back('\n');
  }
  try {
    printer_->print(printed);
  } catch (const platform::SystemError&) {
    // Echo ends with the failure, so that the failure's own texts can still
    // be shown.
    printerEcho_ = false;
    throw RunFailure(message::deviceIoError, FailurePlace::printerRefused);
  }
}

void ScreenConsole::show(bool cursorVisible) {
  const bool ringBell = screen_.takeBells() > 0;
  asDeviceError(FailurePlace::terminalRefused, [&] { device_->show(screen_, cursorVisible, ringBell); });
}

// The next key for the line editor, waiting as long as it takes; signals are
// acted on meanwhile.
KeyEvent ScreenConsole::nextKey() {
  for (;;) {
    actOnSignals();
    if (!paused_ && !typeAhead_.empty()) {
      const KeyEvent key = typeAhead_.front();
      typeAhead_.pop_front();
      return key;
    }
    show(true);
    readKeys(std::nullopt);
  }
}

void ScreenConsole::readKeys(std::optional<std::chrono::milliseconds> timeout) { take(readDeviceKeys(timeout)); }

// A keyboard that can no longer be read is a terminal that has hung up. The
// hang-up request that goes with it may reach the program later than the end
// of the input, or only its shell; the run ends as that request would end it.
std::vector<KeyEvent> ScreenConsole::readDeviceKeys(std::optional<std::chrono::milliseconds> timeout) {
  try {
    return device_->readKeys(timeout);
  } catch (const platform::SystemError&) {
    actOnSignals();
    throw RunTerminated(platform::TerminationRequest(platform::TerminationRequest::Cause::hangUp));
  }
}

// The keys the watch acts on itself never reach the type-ahead; while paused,
// the next key ends the pause and is discarded.
void ScreenConsole::take(const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& key : keys) {
    if (paused_) {
      // Ins, like the shift and lock keys, does not end the pause.
      if (key.key != Key::Pause && key.key != Key::Insert) paused_ = false;
      continue;
    }
    switch (key.key) {
      case Key::Pause:
        paused_ = true;
        break;
      case Key::PrinterEcho:
        switchPrinterEcho();
        break;
      case Key::Suspend:
        suspendAsked_ = true;
        break;
      default:
        if (typeAhead_.size() < typeAheadRoom) {
          typeAhead_.push_back(key);
        } else {
          screen_.ringBell();
        }
    }
  }
}

void ScreenConsole::actOnSignals() {
  const platform::StopRequests requests = device_->takeStopRequests();
  if (requests.screenResized) show();
  if (requests.termination) throw RunTerminated(*requests.termination);
  if (requests.suspendRequested) suspendAsked_ = true;
  if (suspendAsked_) {
    suspendAsked_ = false;
    suspend();
  }
  if (requests.breakRequested) {
    // During the pause, Break only ends the pause.
    if (paused_) {
      paused_ = false;
    } else {
      throw RunBreak();
    }
  }
}

void ScreenConsole::suspend() {
  asDeviceError(FailurePlace::suspendRefused, [this] { device_->suspend(); });
  show();
}

}  // namespace torvelin
