#include "console/plain_console.h"

#include "console/report_screen.h"
#include "platform/system_error.h"
#include "report/report_row_layout.h"
#include "vocabulary/run_failure.h"

namespace torvelin {

void PlainConsole::prepareScreen() {
  if (display_ == Display::Unavailable) throw RunFailure(message::illegalFunctionCall, FailurePlace::displayUnavailable);
  startReportScreen(screen_);
}

// A text stream cannot be wiped; a page begins on a fresh line instead, so
// the prompt that ended the last page keeps a line of its own.
void PlainConsole::clearScreen() {
  if (lineBegun_) send("\r\n");
  lineBegun_ = false;
  if (savesPages()) screen_.clear();
}

void PlainConsole::setColour(int colour) { screen_.setColour(colour); }

void PlainConsole::writeScreenLine(std::string_view text) {
  write(text);
  writeLineEnd();
}

void PlainConsole::writeScreenRow(const ReportRow& row) {
  // Nothing wraps in a text stream: its column is counted as the log's is.
  for (const std::string& line : formatScreenRow(row, countedColumnAfter(row.driverName))) {
    sendShown(line);
    send("\r\n");
  }
  lineBegun_ = false;
  if (savesPages()) drawReportRow(screen_, row);
}

std::string PlainConsole::readEntry() {
  flush();  // the prompt shows before the program waits
  std::optional<std::string> entry;
  try {
    entry = streams_.readInputLine([this] { actOnSignals(); });
  } catch (const platform::SystemError&) {
    throw RunFailure(message::deviceIoError, FailurePlace::plainInputRefused);
  }
  if (!entry) throw RunFailure(message::inputPastEndOfFile, FailurePlace::plainInputEnded);
  return std::move(*entry);
}

void PlainConsole::actOnSignals() {
  if (stopRequests_ == nullptr) return;
  const platform::StopRequests requests = stopRequests_->take();
  if (requests.termination) throw RunTerminated(*requests.termination);
  if (requests.suspendRequested) stopRequests_->suspendProcess();  // nothing on a text stream to give back first
  if (requests.breakRequested) throw RunBreak();
}

namespace {
// What a terminal that shows text as it comes does itself with these.
bool isTextMove(char c) { return c == '\a' || c == '\t' || c == '\n' || c == '\r'; }
bool isPrintableAscii(char c) { return c >= 0x20 && c < 0x7f; }
}  // namespace

void PlainConsole::write(std::string_view text) {
  if (text.empty()) return;
  sendShown(text);
  if (savesPages()) screen_.write(text);
  lineBegun_ = true;
}

void PlainConsole::sendShown(std::string_view text) {
  if (!terminalGlyphs_) {
    send(text);
    return;
  }
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (isPrintableAscii(c) || isTextMove(c)) {
      shown.push_back(c);
    } else {
      shown += terminalGlyphs_->bytesOf(static_cast<std::uint8_t>(c));
    }
  }
  send(shown);
}

void PlainConsole::writeLineEnd() {
  send("\r\n");
  if (savesPages()) screen_.lineEnd();
  lineBegun_ = false;
}

namespace {
// Enough for a page; a driver name of thousands of characters goes out in
// pieces rather than being held whole.
constexpr std::size_t pendingLimit = 4096;
}  // namespace

void PlainConsole::send(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= pendingLimit) flush();
}

// Standard output is a device here; one that refuses text is a device error.
void PlainConsole::flush() {
  if (pending_.empty()) return;
  const std::string text = std::move(pending_);
  pending_.clear();
  try {
    streams_.writeOutput(text);
  } catch (const platform::SystemError&) {
    outputRefused_ = true;
    throw RunFailure(message::deviceIoError, FailurePlace::plainOutputRefused);
  }
}

}  // namespace torvelin
