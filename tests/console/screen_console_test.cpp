#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/screen_console.h"
#include "console/byte_terminal_device.h"
#include "platform/system_error.h"
#include "support/expect_throws.h"
#include "support/failure_of.h"
#include "vocabulary/run_failure.h"
#include "vocabulary/track_table.h"
#include "support/character_sets.h"
#include "support/memory_streams.h"

namespace torvelin {
namespace {

using ::testing::Property;
using ::testing::Throws;
using std::chrono::milliseconds;

// A terminal whose keys and signals come from a script: each read takes the
// next step, whose signals are then pending. A read that would wait forever
// with nothing scripted is a fault of the console under test.
class ScriptedTerminal final : public platform::ByteTerminal {
 public:
  struct Step {
    std::string bytes;
    platform::StopRequests requests{};
  };
  std::deque<Step> steps;
  platform::StopRequests pending{};
  bool keyboard = true;
  std::string written;
  int suspends = 0;
  bool closed = false;
  bool hungUp = false;
  testing::Utf8CharacterSet characters;
  platform::KeySequences keys;

  bool hasKeyboard() const override { return keyboard; }
  bool hasTrueColour() const override { return false; }
  platform::TerminalExtent extent() const override { return {30, 80}; }
  const platform::CharacterSet& characterSet() const override { return characters; }
  platform::KeySequences keySequences() const override { return keys; }
  void write(std::string_view frame) override { written += frame; }
  std::string readBytes(std::optional<milliseconds> timeout) override {
    clock_ += timeout ? std::max(*timeout, milliseconds(1)) : milliseconds(1);
    if (hungUp) throw platform::SystemError("read", platform::ErrorKind::deviceFault);
    if (steps.empty()) {
      if (!timeout) throw std::logic_error("waits for a key that never comes");
      return {};
    }
    Step step = steps.front();
    steps.pop_front();
    if (step.requests.breakRequested) pending.breakRequested = true;
    if (step.requests.suspendRequested) pending.suspendRequested = true;
    if (step.requests.screenResized) pending.screenResized = true;
    if (step.requests.termination) pending.termination = step.requests.termination;
    return step.bytes;
  }
  milliseconds now() const override { return clock_; }
  platform::StopRequests takeStopRequests() override { return std::exchange(pending, {}); }
  void suspend() override { ++suspends; }
  void close() override { closed = true; }

 private:
  milliseconds clock_{0};
};

class RecordingPrinter final : public platform::Printer {
 public:
  std::string printed;
  bool refuse = false;
  void print(std::string_view bytes) override {
    if (refuse) throw platform::SystemError("write", platform::ErrorKind::deviceFault);
    printed += bytes;
  }
};

platform::StopRequests breakRequest() {
  platform::StopRequests s;
  s.breakRequested = true;
  return s;
}

// A prepared console; it owns its terminal and printer, which the test
// keeps looking at.
struct Fixture {
  explicit Fixture(PageSink* pages = nullptr)
      : Fixture(std::make_unique<ScriptedTerminal>(), std::make_unique<RecordingPrinter>(), pages) {}
  ScriptedTerminal& terminal;
  RecordingPrinter& printer;
  testing::MemoryStreams streams;
  ScreenConsole console;
  std::string row(int n) const { return console.screen().rowText(n); }

 private:
  Fixture(std::unique_ptr<ScriptedTerminal> ownTerminal, std::unique_ptr<RecordingPrinter> ownPrinter, PageSink* pages)
      : terminal(*ownTerminal),
        printer(*ownPrinter),
        console(std::make_unique<ByteTerminalDevice>(std::move(ownTerminal)), streams, std::move(ownPrinter), pages) {
    console.prepareScreen();
  }
};

TEST(TerminalConsole, AHungUpTerminalEndsTheRunAsSighupWould) {
  Fixture f;
  f.terminal.hungUp = true;
  EXPECT_THAT([&] { f.console.waitForEnter("Prompt:"); },
              Throws<RunTerminated>(Property(&RunTerminated::request, Property(&platform::TerminationRequest::cause,
                                                                               platform::TerminationRequest::Cause::hangUp))));
  Fixture waiting;  // also while the failure stop waits for its key
  waiting.terminal.hungUp = true;
  EXPECT_THROW(waiting.console.waitForKeyPress(), RunTerminated);
}

TEST(TerminalConsole, KeysTypedAheadAnswerTheNextPrompt) {
  {
    Fixture f;
    f.terminal.steps.push_back({"ok\r"});
    f.console.checkKeyboard();
    f.console.writeScreenLine("a page");
    f.console.waitForEnter("Prompt:");  // nothing more to read: answered already
    EXPECT_EQ("Prompt:ok", f.row(2));
  }
  {
    // Ctrl+C does nothing between steps and breaks at the next prompt, after
    // the entry typed so far.
    Fixture f;
    f.terminal.steps.push_back({"ab\x03"});
    f.console.checkKeyboard();
    f.console.writeScreenLine("a page");
    EXPECT_THROW(f.console.waitForEnter("P:"), RunBreak);
    EXPECT_EQ("P:ab", f.row(2));
    EXPECT_EQ(2, f.console.screen().row());
    EXPECT_EQ(5, f.console.screen().column());
  }
}

TEST(TerminalConsole, AsksAgainUntilTheEntryIsAcceptable) {
  Fixture f;
  f.terminal.steps.push_back({"x,y\r"});
  f.terminal.steps.push_back({"\"x,y\"\r"});
  f.console.waitForEnter("P:");
  EXPECT_EQ("P:x,y", f.row(1));
  EXPECT_EQ("Redo from start", f.row(2));
  EXPECT_EQ("P:\"x,y\"", f.row(3));
  EXPECT_EQ(3, f.console.screen().row());  // Enter leaves the cursor on the line
}

TEST(TerminalConsole, SignalsActAtTheNextCheck) {
  {
    Fixture f;
    f.terminal.pending = breakRequest();
    EXPECT_THROW(f.console.checkKeyboard(), RunBreak);
  }
  {
    Fixture f;
    f.terminal.pending.termination = platform::TerminationRequest(platform::TerminationRequest::Cause::terminate, 15);
    EXPECT_TRUE(testing::throwsSuch<RunTerminated>(
        [&] { f.console.checkKeyboard(); },
        [](const RunTerminated& terminated) { return terminated.request().platformCode(); }, 15));
  }
  {
    // At a prompt as well, while it waits.
    Fixture f;
    f.terminal.steps.push_back({"a"});
    f.terminal.steps.push_back({"", breakRequest()});
    EXPECT_THROW(f.console.waitForEnter("P:"), RunBreak);
    EXPECT_EQ("P:a", f.row(1));
  }
  {
    // Ctrl+Z, as a byte or as SIGTSTP, suspends; the screen is drawn afresh.
    Fixture f;
    f.terminal.steps.push_back({"\x1a"});
    f.console.checkKeyboard();
    EXPECT_EQ(1, f.terminal.suspends);
    f.terminal.written.clear();
    f.terminal.pending.suspendRequested = true;
    f.console.checkKeyboard();
    EXPECT_EQ(2, f.terminal.suspends);
    EXPECT_NE(std::string::npos, f.terminal.written.find("\x1b[2J"));
  }
}

TEST(TerminalConsole, ThePauseKeyHaltsUntilTheNextKey) {
  {
    Fixture f;
    f.terminal.steps.push_back({"\x13"});
    f.terminal.steps.push_back({""});
    f.terminal.steps.push_back({"\x13\x1b[2~"});  // the pause key again, and Ins, go on pausing
    f.terminal.steps.push_back({"x"});
    f.terminal.steps.push_back({"\r"});
    f.console.checkKeyboard();
    EXPECT_EQ(1u, f.terminal.steps.size()) << "did not wait for the key";
    // The key that ended the pause is gone.
    f.console.waitForEnter("P:");
    EXPECT_EQ("P:", f.row(1));
  }
  {
    // Break during the pause only ends it.
    Fixture f;
    f.terminal.steps.push_back({"\x13"});
    f.terminal.steps.push_back({"", breakRequest()});
    f.console.checkKeyboard();
    EXPECT_TRUE(f.terminal.steps.empty());
  }
}

TEST(TerminalConsole, PrinterEchoSendsTheScreenText) {
  Fixture f;
  f.console.writeScreenLine("before");
  f.terminal.steps.push_back({"\x10"});
  f.console.checkKeyboard();
  f.console.writeScreenLine("one\rtwo");
  f.terminal.steps.push_back({"\x10"});
  f.console.checkKeyboard();
  f.console.writeScreenLine("after");
  EXPECT_EQ("one\r\ntwo\r\n", f.printer.printed);

  f.terminal.steps.push_back({"\x10"});
  f.console.checkKeyboard();
  f.printer.refuse = true;
  EXPECT_EQ(message::deviceIoError, testing::failureOf([&] { f.console.writeScreenLine("refused"); }));
  // Echo ends with the failure: its own texts reach the screen, and the
  // printer, taking text again, gets none of them.
  f.printer.refuse = false;
  f.console.writeStopText("shown");
  f.console.writeStopLineEnd();
  EXPECT_EQ("rshown", f.row(5));
  EXPECT_EQ("one\r\ntwo\r\n", f.printer.printed);
}

// The echo of typed keys reaches the printer as they are drawn, so that an
// entry broken off with Ctrl+C is printed before "*Break*".
TEST(TerminalConsole, PrinterEchoSendsTheTypedKeysAsTheyAreDrawn) {
  Fixture f;
  f.terminal.steps.push_back({"\x10"});
  f.console.checkKeyboard();
  f.terminal.steps.push_back({"ab"});
  f.terminal.steps.push_back({"\x1b[D\x7f"});  // Left, Backspace: "b" moves left
  f.terminal.steps.push_back({"c\x03"});
  EXPECT_THROW(f.console.waitForEnter("P:"), RunBreak);
  f.console.writeStopText("*Break*");
  EXPECT_EQ("P:ab" "b " "c*Break*", f.printer.printed);
}

TEST(TerminalConsole, APrinterThatCannotStartFailsTheNextWrite) {
  Fixture f;
  f.printer.refuse = true;
  f.terminal.steps.push_back({"\x10"});
  f.console.checkKeyboard();  // switching echo on does not fail by itself
  EXPECT_EQ(message::deviceIoError, testing::failureOf([&] { f.console.writeScreenLine("text"); }));
  // The text stops at the first character the printer could not take.
  EXPECT_EQ("t", f.row(1));
}

TEST(TerminalConsole, RowsBreakWhereTheScreenWrapsTheName) {
  Fixture f;
  const TrackEntry& track = trackTable()[0];
  f.console.writeScreenRow({std::string(85, 'n'), &track, "31123"});
  EXPECT_EQ(std::string(80, 'n'), f.row(1));
  const std::string second = f.row(2);
  EXPECT_EQ(std::string(5, 'n') + std::string(17, ' '), second.substr(0, 22));
  EXPECT_EQ(track.displayName.substr(0, 10), second.substr(22, 10));
  EXPECT_EQ(3, f.console.screen().row());

  // 80 characters fill a row; the rest follows on the next, with no empty
  // row between.
  f.console.writeScreenRow({std::string(80, 'm'), &track, "31123"});
  EXPECT_EQ(std::string(80, 'm'), f.row(3));
  EXPECT_EQ(std::string(22, ' ') + std::string(track.displayName.substr(0, 10)), f.row(4).substr(0, 32));
}

TEST(TerminalConsole, KeepsAPageOnceThePromptIsWrittenAndBeforeItsAnswerIsRead) {
  struct Pages final : PageSink {
    ScriptedTerminal* terminal = nullptr;
    std::vector<std::string> promptRows;
    std::size_t keysLeft = 0;
    void savePage(const ScreenModel& screen) noexcept override {
      promptRows.push_back(screen.rowText(screen.row()));
      keysLeft = terminal->steps.size();
    }
  } pages;
  Fixture f(&pages);
  pages.terminal = &f.terminal;
  f.terminal.steps.push_back({"a,b\r"});
  f.terminal.steps.push_back({"\r"});
  f.console.waitForEnter("Press <enter>");
  EXPECT_EQ((std::vector<std::string>{"Press <enter>", "Press <enter>"}), pages.promptRows);
  EXPECT_EQ(1u, pages.keysLeft) << "the second page is kept before its answer is read";
}

TEST(TerminalConsole, WithoutAKeyboardPromptsReadTheInput) {
  Fixture f;
  f.terminal.keyboard = false;
  EXPECT_FALSE(f.console.isInteractive());
  f.streams.inputLines = {"a,b", ""};
  f.console.waitForEnter("P:");
  EXPECT_EQ("P:", f.row(1));
  EXPECT_EQ("Redo from start", f.row(2));
  EXPECT_EQ("P:", f.row(3));
  EXPECT_EQ(message::inputPastEndOfFile, testing::failureOf([&] { f.console.waitForEnter("Q:"); }));
}

TEST(TerminalConsole, TheKeyWaitTakesOneKeyAfterTheTypeAheadIsGone) {
  Fixture f;
  f.terminal.steps.push_back({"typed ahead\r"});
  f.console.checkKeyboard();
  f.terminal.steps.push_back({"\x1b[A"});  // still arriving
  f.console.discardTypeAhead();
  f.terminal.steps.push_back({""});
  f.terminal.steps.push_back({"\x1b"});  // a lone Esc, known once its wait is over
  f.console.waitForKeyPress();
  EXPECT_TRUE(f.terminal.steps.empty());
  EXPECT_EQ("", f.row(1));  // nothing echoed
  f.console.restoreDisplay();
  EXPECT_TRUE(f.terminal.closed);
}

}  // namespace
}  // namespace torvelin
