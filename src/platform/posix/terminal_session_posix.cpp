#include "terminal_session_posix.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "descriptor_io_posix.h"
#include "error_posix.h"

namespace torvelin::platform {
namespace {

constexpr std::string_view enterScreen = "\x1b[?1049h";
constexpr std::string_view enterCursorState = "\x1b[?25l\x1b[?7l";
constexpr std::string_view leaveCursorState = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr std::string_view leaveScreen = "\x1b[?1049l";
// Both leave sequences in one, for the emergency restore.
constexpr char emergencyBytes[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr std::array<int, 7> crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// What the emergency restore needs, kept where a signal handler may read it.
volatile sig_atomic_t emergencyArmed = 0;
int emergencyDisplay = -1;
int emergencyModeTerminal = -1;
termios emergencySaved{};

// Only async-signal-safe calls: write, tcsetattr, raise.
extern "C" void restoreInEmergency(int signalNumber) {
  if (emergencyArmed != 0) {
    emergencyArmed = 0;
    [[maybe_unused]] const ssize_t ignored =
        ::write(emergencyDisplay, emergencyBytes, sizeof emergencyBytes - 1);
    tcsetattr(emergencyModeTerminal, TCSANOW, &emergencySaved);
  }
  // The handler was reset on entry, so this ends the process as the signal
  // itself would have.
  ::raise(signalNumber);
}

void installCrashHandlers() {
  struct sigaction action {};
  action.sa_handler = restoreInEmergency;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  for (int signalNumber : crashSignals) sigaction(signalNumber, &action, nullptr);
}

void setMode(int terminal, const termios& mode) {
  while (tcsetattr(terminal, TCSADRAIN, &mode) != 0) {
    if (errno != EINTR) failWith("tcsetattr", errno);
  }
}

}  // namespace

TerminalSession::TerminalSession(int keyboard, int display)
    : keyboard_(keyboard), display_(display), modeTerminal_(keyboard >= 0 ? keyboard : display) {
  if (tcgetattr(modeTerminal_, &saved_) != 0) failWith("tcgetattr", errno);
  installCrashHandlers();
}

TerminalSession::~TerminalSession() {
  try {
    leave();
  } catch (...) {
  }
}

void TerminalSession::enter() {
  if (entered_) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (keyboard_ >= 0) {
    // The program reads every key itself: Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q
    // arrive as bytes.
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  }
  // Without a keyboard nobody reads the terminal; its signal keys are kept
  // so that Ctrl+C still breaks the run.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  emergencyDisplay = display_;
  emergencyModeTerminal = modeTerminal_;
  std::memcpy(&emergencySaved, &saved_, sizeof saved_);
  emergencyArmed = 1;

  setMode(modeTerminal_, raw);
  entered_ = true;
  writeAll(display_, enterScreen);
  writeAll(display_, enterCursorState);
}

void TerminalSession::leave() {
  if (!entered_) return;
  entered_ = false;
  emergencyArmed = 0;
  // Every step is tried even when one fails, so that the terminal's mode is
  // given back whatever happens to the output.
  int failure = writeAllOrError(display_, leaveCursorState);
  if (failure == 0) failure = writeAllOrError(display_, leaveScreen);
  setMode(modeTerminal_, saved_);
  if (failure != 0) failWith("write", failure);
}

}  // namespace torvelin::platform
