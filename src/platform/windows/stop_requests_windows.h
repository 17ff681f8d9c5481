#pragma once
// The stop requests of the console: Ctrl+Break, Ctrl+C, the console window
// closing, the user logging off and the system shutting down, all of which
// Windows hands to a control handler on a thread of its own. The handler
// only records the request and signals an event; the work happens at the
// program's next keyboard check or in a wait on wakeEvent().

#include "platform/stop_requests.h"

namespace torvelin::platform {

// One watch at a time; the handler goes when the watch ends.
class ConsoleControlWatch final : public StopRequestWatch {
 public:
  ConsoleControlWatch();
  ~ConsoleControlWatch() override;
  ConsoleControlWatch(const ConsoleControlWatch&) = delete;
  ConsoleControlWatch& operator=(const ConsoleControlWatch&) = delete;

  StopRequests take() override;
  // Windows has no suspend key; nothing ever asks for this.
  void suspendProcess() override {}

  // A HANDLE that is signalled while a request waits to be taken.
  void* wakeEvent() const;
};

// The handler as Windows calls it, for the control event `event`. For the
// window closing, logging off and shutting down it waits for the program to
// end, because the system ends the process as soon as it returns.
int __stdcall handleConsoleControl(unsigned long event);

// What the console's control event `event` asks for. True when it is one
// the program acts on.
bool recordConsoleControl(unsigned long event);

}  // namespace torvelin::platform
