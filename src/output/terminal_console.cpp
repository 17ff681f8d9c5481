#include "output/terminal_console.h"

#include "platform/system_error.h"
#include "vocabulary/run_failure.h"
#include "speed/row_format.h"

namespace torvelin {
namespace {

// Keys beyond this many waiting are refused with the bell, as a full
// keyboard buffer would.
constexpr std::size_t typeAheadRoom = 4096;
// The failure stop's texts are the system's plain output, not the report's.
constexpr int plainColour = 7;

TerminalSize sizeOf(const platform::TerminalExtent& extent) { return {extent.rows, extent.columns}; }

template <typename Action>
auto asDeviceError(Action action) {
  try {
    return action();
  } catch (const platform::SystemError&) {
    throw RunFailure(message::deviceIoError);
  }
}

}  // namespace

TerminalConsole::TerminalConsole(platform::Terminal& terminal, platform::StandardStreams& streams,
                                 platform::Printer& printer)
    : terminal_(terminal),
      streams_(streams),
      printer_(printer),
      renderer_(terminal.hasTrueColour() ? ColourMode::TrueColour : ColourMode::Sixteen,
                sizeOf(terminal.extent()), GlyphEncoding(terminal.characterSet())),
      decoder_(terminal.keySequences()) {}

void TerminalConsole::prepareScreen() {
  screen_.clear();
  screen_.setColour(15);
  renderer_.invalidate();
  show();
}

void TerminalConsole::clearScreen() {
  screen_.clear();
  show();
}

void TerminalConsole::setColour(int colour) { screen_.setColour(colour); }

void TerminalConsole::writeScreenLine(std::string_view text) {
  write(text);
  lineEnd();
  show();
}

void TerminalConsole::writeScreenRow(const ReportRow& row) {
  for (const std::string& line : formatRow(row, screenLineWidth, columnAfter(row.driverName))) {
    write(line);
    lineEnd();
  }
  show();
}

// Where the cursor would stand after the text, as this screen writes it:
// wraps, tabs and control codes included.
int TerminalConsole::columnAfter(std::string_view text) const {
  ScreenModel trial = screen_;
  trial.write(text);
  return trial.column() - 1;
}

void TerminalConsole::waitForEnter(std::string_view prompt) {
  for (;;) {
    write(prompt);
    const std::string entry = terminal_.hasKeyboard() ? readEntryFromKeyboard() : readEntryFromInput();
    if (isAcceptableEntry(entry)) return;
    lineEnd();
    write(redoFromStart);
    lineEnd();
  }
}

std::string TerminalConsole::readEntryFromKeyboard() {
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
std::string TerminalConsole::readEntryFromInput() {
  show();
  actOnSignals();
  std::optional<std::string> entry =
      asDeviceError([&] { return streams_.readInputLine([this] { actOnSignals(); }); });
  actOnSignals();
  if (!entry) throw RunFailure(message::inputPastEndOfFile);
  return std::move(*entry);
}

void TerminalConsole::checkKeyboard() {
  if (terminal_.hasKeyboard()) readKeys(std::chrono::milliseconds(0));
  actOnSignals();
  // The pause key halts here until the next key, which take() discards.
  while (paused_) {
    show();
    readKeys(decoder_.deadline() ? std::optional(std::chrono::milliseconds(10)) : std::nullopt);
    actOnSignals();
  }
}

void TerminalConsole::restoreDisplay() {
  if (restored_) return;
  restored_ = true;
  asDeviceError([this] { terminal_.close(); });
}

// The terminal is back in its own mode: plain text, with the line end its
// output expects.
void TerminalConsole::writeAfterRestore(std::string_view line) {
  if (!restored_) return;
  asDeviceError([&] { terminal_.write(std::string(line) + "\r\n"); });
}

void TerminalConsole::writeStopText(std::string_view text) {
  const int colour = screen_.colour();
  screen_.setColour(plainColour);
  write(text);
  screen_.setColour(colour);
  show();
}

void TerminalConsole::writeStopLineEnd() {
  lineEnd();
  show();
}

void TerminalConsole::discardTypeAhead() {
  if (terminal_.hasKeyboard()) {
    // Everything that has arrived so far, but no waiting.
    for (int round = 0; round < 64; ++round) {
      const std::string bytes = readKeyBytes(std::chrono::milliseconds(0));
      if (bytes.empty()) break;
    }
  }
  decoder_.reset();
  typeAhead_.clear();
  paused_ = false;
}

void TerminalConsole::waitForKeyPress() {
  if (!terminal_.hasKeyboard()) return;
  show();
  for (;;) {
    const std::optional<std::chrono::milliseconds> deadline = decoder_.deadline();
    const std::chrono::milliseconds now = terminal_.now();
    const std::string bytes =
        readKeyBytes(deadline ? std::optional(std::max(*deadline - now, std::chrono::milliseconds(0))) : std::nullopt);
    const std::chrono::milliseconds arrived = terminal_.now();
    if (!decoder_.feed(bytes, arrived).empty() || !decoder_.expire(arrived).empty()) return;
    const platform::StopRequests requests = terminal_.takeStopRequests();
    // A request to end the program still ends it as that request expects;
    // Break ends the wait as a key would.
    if (requests.termination) throw RunTerminated(*requests.termination);
    if (requests.breakRequested) return;
    if (requests.screenResized) renderer_.resize(sizeOf(terminal_.extent()));
    if (requests.suspendRequested) suspend();
    show();
  }
}

// With printer echo on, each character goes to the printer as it is drawn,
// so that a printer which cannot take one stops the text there.
void TerminalConsole::write(std::string_view text) {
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

void TerminalConsole::lineEnd() {
  screen_.lineEnd();
  echoToPrinter("\r");
}

// The spooler is started as echo is switched on, so that one which cannot
// start, or takes no text, fails the next write and not some later one.
void TerminalConsole::switchPrinterEcho() {
  printerEcho_ = !printerEcho_;
  if (!printerEcho_ || printerFailed_) return;
  try {
    printer_.print({});
  } catch (const platform::SystemError&) {
    printerFailed_ = true;
  }
}

// The printer gets the screen's text as written, a line feed after every
// carriage return.
void TerminalConsole::echoToPrinter(std::string_view text) {
  if (!printerEcho_ || text.empty()) return;
  if (printerFailed_) {
    printerEcho_ = false;
    throw RunFailure(message::deviceIoError);
  }
  std::string printed;
  printed.reserve(text.size() + 2);
  for (char c : text) {
    printed.push_back(c);
    if (c == '\r') printed.push_back('\n');
  }
  try {
    printer_.print(printed);
  } catch (const platform::SystemError&) {
    // Echo ends with the failure, so that the failure's own texts can still
    // be shown.
    printerEcho_ = false;
    throw RunFailure(message::deviceIoError);
  }
}

void TerminalConsole::show(bool cursorVisible) {
  const std::string frame = renderer_.render(screen_, cursorVisible, screen_.takeBells() > 0);
  if (!frame.empty()) asDeviceError([&] { terminal_.write(frame); });
}

// The next key for the line editor, waiting as long as it takes; signals are
// acted on meanwhile.
KeyEvent TerminalConsole::nextKey() {
  for (;;) {
    actOnSignals();
    if (!paused_ && !typeAhead_.empty()) {
      const KeyEvent key = typeAhead_.front();
      typeAhead_.pop_front();
      return key;
    }
    show(true);
    const std::optional<std::chrono::milliseconds> deadline = decoder_.deadline();
    const std::chrono::milliseconds now = terminal_.now();
    readKeys(deadline ? std::optional(std::max(*deadline - now, std::chrono::milliseconds(0))) : std::nullopt);
  }
}

void TerminalConsole::readKeys(std::optional<std::chrono::milliseconds> timeout) {
  const std::string bytes = readKeyBytes(timeout);
  const std::chrono::milliseconds arrived = terminal_.now();
  if (!bytes.empty()) take(decoder_.feed(bytes, arrived));
  take(decoder_.expire(arrived));
}

// A keyboard that can no longer be read is a terminal that has hung up. The
// hang-up request that goes with it may reach the program later than the end
// of the input, or only its shell; the run ends as that request would end it.
std::string TerminalConsole::readKeyBytes(std::optional<std::chrono::milliseconds> timeout) {
  try {
    return terminal_.readKeys(timeout);
  } catch (const platform::SystemError&) {
    actOnSignals();
    throw RunTerminated(platform::TerminationRequest(platform::TerminationRequest::Cause::hangUp));
  }
}

// The keys the watch acts on itself never reach the type-ahead; while paused,
// the next key ends the pause and is discarded.
void TerminalConsole::take(const std::vector<KeyEvent>& keys) {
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

void TerminalConsole::actOnSignals() {
  const platform::StopRequests requests = terminal_.takeStopRequests();
  if (requests.screenResized) {
    renderer_.resize(sizeOf(terminal_.extent()));
    show();
  }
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

void TerminalConsole::suspend() {
  asDeviceError([this] { terminal_.suspend(); });
  renderer_.resize(sizeOf(terminal_.extent()));
  show();
}

}  // namespace torvelin
