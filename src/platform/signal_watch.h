#pragma once
// Watches the signals the program acts on. The handlers only record the
// signal and wake a self-pipe; the work happens at the program's next check
// of the keyboard or in a wait that polls wakeDescriptor().

#include <optional>

namespace torvelin::platform {

struct PendingSignals {
  bool interrupt = false;          // SIGINT: the Break key of a terminal
  bool stop = false;               // SIGTSTP
  bool resize = false;             // SIGWINCH
  std::optional<int> termination;  // SIGTERM, SIGHUP or SIGQUIT
};

// One watch at a time; it gives the previous handlers back when it ends.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable while a signal is recorded and not yet taken.
  int wakeDescriptor() const;
  // The signals recorded since the last call; each is given out once.
  PendingSignals take();
  // Lets SIGTSTP stop the process now, then takes the watch up again once
  // it continues.
  void stopProcess();
};

}  // namespace torvelin::platform
