#pragma once
// Watches the signals the program acts on. The handlers only record the
// signal and wake a self-pipe; the work happens at the program's next check
// of the keyboard or in a wait that polls wakeDescriptor().

#include "platform/stop_requests.h"

namespace torvelin::platform {

// The request a terminating signal makes, and the signal of a request.
TerminationRequest terminationBySignal(int signalNumber);
int signalOf(const TerminationRequest& request);

// One watch at a time; it gives the previous handlers back when it ends.
class SignalWatch final : public StopRequestWatch {
 public:
  SignalWatch();
  ~SignalWatch() override;
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable while a signal is recorded and not yet taken.
  int wakeDescriptor() const;
  // The signals recorded since the last call; each is given out once.
  StopRequests take() override;
  // Lets SIGTSTP stop the process now, then takes the watch up again once
  // it continues.
  void suspendProcess() override;
};

}  // namespace torvelin::platform
