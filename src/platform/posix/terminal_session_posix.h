#pragma once
// The terminal as the program holds it while the screen is shown: raw
// keyboard input, the alternate screen, the cursor hidden and no automatic
// wrap. Everything entered is undone in reverse on leaving, whatever the way
// out; a crash signal gets an emergency restore safe inside its handler.

#include <termios.h>

namespace torvelin::platform {

class TerminalSession {
 public:
  // `keyboard` is the terminal keys are read from, or -1 when the input is
  // not a terminal; `display` is the terminal the screen is drawn on.
  TerminalSession(int keyboard, int display);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void enter();
  // Undoes enter(), in reverse. Does nothing when not entered.
  void leave();
  bool entered() const { return entered_; }

 private:
  int keyboard_;
  int display_;
  int modeTerminal_;  // the terminal whose settings are changed
  termios saved_{};
  bool entered_ = false;
};

}  // namespace torvelin::platform
