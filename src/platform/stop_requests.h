#pragma once
// Requests from outside the program that it stop: the Break key, an end
// asked by the system or the user, a suspend. The platform records them as
// they arrive; the program acts on them at its next keyboard check or while
// it waits for input.

#include <functional>
#include <optional>

namespace torvelin::platform {

// Lets a stop request in while the program waits (for a lock, for a line of
// input) or between the steps of a read: the console's keyboard check, which
// acts on Break, the pause key and the requests that end the run, and may
// throw to end the wait.
using StopCheck = std::function<void()>;

// What asked the run to end now, and so how the process must end once the
// run has closed down: the platform ends it the way that request expects
// (on POSIX, by the same signal, so that the parent sees it).
class TerminationRequest {
 public:
  enum class Cause {
    terminate,  // the system or another program asked the program to end
    hangUp,     // the terminal went away
    quit,       // the user's quit key
  };

  // `platformCode` tells the platform which request exactly; 0 means the
  // usual one for the cause. The program never looks inside it.
  constexpr explicit TerminationRequest(Cause cause, int platformCode = 0) noexcept
      : cause_(cause), platformCode_(platformCode) {}
  constexpr Cause cause() const noexcept { return cause_; }
  constexpr int platformCode() const noexcept { return platformCode_; }

 private:
  Cause cause_;
  int platformCode_;
};

struct StopRequests {
  bool breakRequested = false;    // Ctrl+Break, or the interrupt a terminal sends for it
  bool suspendRequested = false;  // the terminal's suspend key
  bool screenResized = false;
  std::optional<TerminationRequest> termination;  // the first one, when several came
};

// Where a run without a terminal of its own takes its stop requests from.
class StopRequestWatch {
 public:
  virtual ~StopRequestWatch() = default;
  // The requests recorded since the last call; each is given out once.
  virtual StopRequests take() = 0;
  // Suspends the process now, as the suspend key asked; returns once it
  // is continued.
  virtual void suspendProcess() = 0;
};

}  // namespace torvelin::platform
