#include "stop_requests_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "descriptor_io_posix.h"
#include "error_posix.h"

namespace torvelin::platform {
namespace {

// Every signal whose default would end the program, apart from the crash
// signals, ends the run as SIGTERM does, so that the terminal is given back.
constexpr std::array<int, 12> watchedSignals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGTSTP, SIGWINCH,
                                                SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

volatile sig_atomic_t interruptRecorded = 0;
volatile sig_atomic_t stopRecorded = 0;
volatile sig_atomic_t resizeRecorded = 0;
volatile sig_atomic_t terminationRecorded = 0;  // the first signal's number
// Set with every wake-up byte, so that a check with nothing recorded costs no
// system call. Handlers run on the program's only thread, so each one
// completes between two of its instructions.
volatile sig_atomic_t wakeUpWritten = 0;
int wakePipe[2] = {-1, -1};
bool watching = false;
struct sigaction previous[watchedSignals.size()];

extern "C" void recordSignal(int signalNumber) {
  const int savedErrno = errno;
  switch (signalNumber) {
    case SIGINT: interruptRecorded = 1; break;
    case SIGTSTP: stopRecorded = 1; break;
    case SIGWINCH: resizeRecorded = 1; break;
    default:
      if (terminationRecorded == 0) terminationRecorded = signalNumber;
  }
  const char byte = 1;
  // The pipe does not block: when it is full a wake-up is waiting anyway.
  [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  wakeUpWritten = 1;
  errno = savedErrno;
}

void install(int signalNumber, void (*handler)(int), struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(signalNumber, &action, old) != 0) failWith("sigaction", errno);
}

void drainWakePipe() {
  char bytes[64];
  while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

SignalWatch::SignalWatch() {
  if (watching) throw std::logic_error("one signal watch at a time");
  openPipe(wakePipe, O_NONBLOCK);
  watching = true;
  for (std::size_t i = 0; i < watchedSignals.size(); ++i) install(watchedSignals[i], recordSignal, &previous[i]);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < watchedSignals.size(); ++i) sigaction(watchedSignals[i], &previous[i], nullptr);
  ::close(wakePipe[0]);
  ::close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
  interruptRecorded = 0;
  stopRecorded = 0;
  resizeRecorded = 0;
  terminationRecorded = 0;
  wakeUpWritten = 0;
  watching = false;
}

int SignalWatch::wakeDescriptor() const { return wakePipe[0]; }

namespace {
// Each flag is cleared only when it was seen set, so a signal arriving
// meanwhile is either taken now or left for the next call.
bool takeFlag(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}
}  // namespace

TerminationRequest terminationBySignal(int signalNumber) {
  using Cause = TerminationRequest::Cause;
  switch (signalNumber) {
    case SIGHUP: return TerminationRequest(Cause::hangUp, SIGHUP);
    case SIGQUIT: return TerminationRequest(Cause::quit, SIGQUIT);
    default: return TerminationRequest(Cause::terminate, signalNumber);
  }
}

int signalOf(const TerminationRequest& request) {
  if (request.platformCode() != 0) return request.platformCode();
  switch (request.cause()) {
    case TerminationRequest::Cause::hangUp: return SIGHUP;
    case TerminationRequest::Cause::quit: return SIGQUIT;
    case TerminationRequest::Cause::terminate: return SIGTERM;
  }
  return SIGTERM;
}

StopRequests SignalWatch::take() {
  StopRequests requests;
  if (wakeUpWritten == 0) return requests;
  wakeUpWritten = 0;
  drainWakePipe();
  requests.breakRequested = takeFlag(interruptRecorded);
  requests.suspendRequested = takeFlag(stopRecorded);
  requests.screenResized = takeFlag(resizeRecorded);
  if (const int number = terminationRecorded; number != 0) {
    terminationRecorded = 0;
    requests.termination = terminationBySignal(number);
  }
  return requests;
}

void SignalWatch::suspendProcess() {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(SIGTSTP, &defaultAction, nullptr);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &stopOnly, &before);
  ::raise(SIGTSTP);  // returns once the shell continues the process
  sigprocmask(SIG_SETMASK, &before, nullptr);
  install(SIGTSTP, recordSignal, nullptr);
}

}  // namespace torvelin::platform
