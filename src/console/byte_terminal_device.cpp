#include "console/byte_terminal_device.h"

#include <algorithm>

namespace torvelin {
namespace {

TerminalSize sizeOf(const platform::TerminalExtent& extent) { return {extent.rows, extent.columns}; }

}  // namespace

ByteTerminalDevice::ByteTerminalDevice(std::unique_ptr<platform::ByteTerminal> terminal)
    : terminal_(std::move(terminal)),
      renderer_(terminal_->hasTrueColour() ? ColourMode::TrueColour : ColourMode::Sixteen,
                sizeOf(terminal_->extent()), GlyphEncoding(terminal_->characterSet())),
      decoder_(terminal_->keySequences()) {}

void ByteTerminalDevice::show(const ScreenModel& screen, bool cursorVisible, bool ringBell) {
  const std::string frame = renderer_.render(screen, cursorVisible, ringBell);
  if (!frame.empty()) terminal_->write(frame);
}

// A sequence begun but not finished waits no longer than the decoder's
// deadline: a lone Esc is a key once that has passed.
std::vector<KeyEvent> ByteTerminalDevice::readKeys(std::optional<std::chrono::milliseconds> timeout) {
  if (const std::optional<KeyTime> deadline = decoder_.deadline()) {
    const std::chrono::milliseconds untilDeadline =
        std::max(*deadline - terminal_->now(), std::chrono::milliseconds(0));
    timeout = timeout ? std::min(*timeout, untilDeadline) : untilDeadline;
  }
  const std::string bytes = terminal_->readBytes(timeout);
  const std::chrono::milliseconds arrived = terminal_->now();
  std::vector<KeyEvent> keys;
  if (!bytes.empty()) keys = decoder_.feed(bytes, arrived);
  const std::vector<KeyEvent> expired = decoder_.expire(arrived);
  keys.insert(keys.end(), expired.begin(), expired.end());
  return keys;
}

void ByteTerminalDevice::discardKeys() {
  // Everything that has arrived so far, but no waiting.
  for (int round = 0; round < 64; ++round) {
    if (terminal_->readBytes(std::chrono::milliseconds(0)).empty()) break;
  }
  decoder_.reset();
}

platform::StopRequests ByteTerminalDevice::takeStopRequests() {
  const platform::StopRequests requests = terminal_->takeStopRequests();
  if (requests.screenResized) fitToTerminal();
  return requests;
}

// The terminal is back in its own mode: plain text, with the line end its
// output expects.
void ByteTerminalDevice::writeAfterClose(std::string_view line) { terminal_->write(std::string(line) + "\r\n"); }

// The terminal may have another size now: the renderer takes it and draws
// everything again.
void ByteTerminalDevice::fitToTerminal() { renderer_.resize(sizeOf(terminal_->extent())); }

void ByteTerminalDevice::suspend() {
  terminal_->suspend();
  fitToTerminal();
  invalidate();
}

}  // namespace torvelin
