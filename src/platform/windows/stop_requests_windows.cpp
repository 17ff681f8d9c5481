#include "stop_requests_windows.h"

#include <windows.h>

#include <atomic>

#include "error_windows.h"

namespace torvelin::platform {
namespace {

// The handler runs on a thread Windows starts for it: lock-free flags only.
std::atomic<bool> breakRecorded{false};
// 0: none; otherwise 1 + the TerminationRequest::Cause.
std::atomic<int> terminationRecorded{0};
HANDLE wake = nullptr;

// How long the handler holds the process for a closing window: the system
// ends it anyway after five seconds.
constexpr DWORD closingWaitMilliseconds = 4500;

void recordTermination(TerminationRequest::Cause cause) {
  int none = 0;
  terminationRecorded.compare_exchange_strong(none, 1 + static_cast<int>(cause));
}

}  // namespace

bool recordConsoleControl(unsigned long event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
    case CTRL_C_EVENT:  // only while the console is not reading keys itself
      breakRecorded = true;
      break;
    case CTRL_CLOSE_EVENT: recordTermination(TerminationRequest::Cause::hangUp); break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: recordTermination(TerminationRequest::Cause::terminate); break;
    default: return false;
  }
  if (wake != nullptr) ::SetEvent(wake);
  return true;
}

int __stdcall handleConsoleControl(unsigned long event) {
  if (!recordConsoleControl(event)) return FALSE;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::Sleep(closingWaitMilliseconds);  // the program ends meanwhile, closing its files
  }
  return TRUE;
}

ConsoleControlWatch::ConsoleControlWatch() {
  wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wake == nullptr) failWithLastError("CreateEventW");
  if (!::SetConsoleCtrlHandler(handleConsoleControl, TRUE)) {
    ::CloseHandle(wake);
    wake = nullptr;
    failWithLastError("SetConsoleCtrlHandler");
  }
}

ConsoleControlWatch::~ConsoleControlWatch() {
  ::SetConsoleCtrlHandler(handleConsoleControl, FALSE);
  ::CloseHandle(wake);
  wake = nullptr;
}

StopRequests ConsoleControlWatch::take() {
  ::ResetEvent(wake);
  StopRequests requests;
  requests.breakRequested = breakRecorded.exchange(false);
  const int termination = terminationRecorded.exchange(0);
  if (termination != 0) requests.termination = TerminationRequest(static_cast<TerminationRequest::Cause>(termination - 1));
  return requests;
}

void* ConsoleControlWatch::wakeEvent() const { return wake; }

}  // namespace torvelin::platform
