#include "printer_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor_io_posix.h"
#include "error_posix.h"

extern char** environ;

namespace torvelin::platform {
namespace {

// The spooler is a fixed command looked up on PATH; nothing of the data is
// ever part of its command line.
constexpr const char* spoolerCommand = "lpr";
// How long the end of the program waits for the spooler to take the job.
constexpr int finishWaitMilliseconds = 2000;

}  // namespace

PosixSpoolerPrinter::~PosixSpoolerPrinter() { finish(); }

void PosixSpoolerPrinter::start() {
  int ends[2];
  openPipe(ends);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  // The spooler's own output would land on the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTSTP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  char command[] = "lpr";
  char* arguments[] = {command, nullptr};
  const int failure = posix_spawnp(&spooler_, spoolerCommand, &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[0]);
  if (failure != 0) {
    ::close(ends[1]);
    spooler_ = -1;
    failWith("posix_spawnp", failure);
  }
  pipe_ = ends[1];
}

void PosixSpoolerPrinter::print(std::string_view bytes) {
  if (failed_) failWith("write", EPIPE);
  if (pipe_ < 0) {
    try {
      start();
    } catch (const SystemError&) {
      failed_ = true;
      throw;
    }
  }
  // A spooler that has gone gives EPIPE; SIGPIPE is held back meanwhile and
  // taken away afterwards so that it cannot end the program.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &pipeSignal, &before);
  const int failure = writeAllOrError(pipe_, bytes);
  if (failure == EPIPE) {
    const timespec noWait{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (failure != 0) {
    failed_ = true;
    failWith("write", failure);
  }
}

void PosixSpoolerPrinter::finish() {
  if (pipe_ >= 0) {
    ::close(pipe_);
    pipe_ = -1;
  }
  if (spooler_ < 0) return;
  for (int waited = 0; waited < finishWaitMilliseconds; waited += 10) {
    const pid_t ended = waitpid(spooler_, nullptr, WNOHANG);
    if (ended == spooler_ || (ended < 0 && errno != EINTR)) break;
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  spooler_ = -1;
}

}  // namespace torvelin::platform
