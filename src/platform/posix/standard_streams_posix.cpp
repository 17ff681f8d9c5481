#include "standard_streams_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "descriptor_io_posix.h"
#include "error_posix.h"

namespace torvelin::platform {
namespace {
// Blocks until the input has something, acting on every wake meanwhile.
void waitForInput(const SignalWatch* signals, const StopCheck& stopCheck) {
  if (signals == nullptr) return;
  for (;;) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signals->wakeDescriptor(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      failWith("poll", errno);
    }
    if (watched[1].revents != 0) stopCheck();
    if (watched[0].revents != 0) return;
  }
}

}  // namespace

PosixStandardStreams::PosixStandardStreams(bool outputClosed)
    : inputIsTerminal_(isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1),
      outputClosed_(outputClosed) {}

bool PosixStandardStreams::errorIsTerminal() const { return isatty(STDERR_FILENO) == 1; }

void PosixStandardStreams::writeOutput(std::string_view bytes) {
  if (outputClosed_ && !bytes.empty()) throw SystemError("write", ErrorKind::badHandle);
  writeAll(STDOUT_FILENO, bytes);
}

void PosixStandardStreams::writeErrorLine(std::string_view line) {
  writeAllOrError(STDERR_FILENO, std::string(line) + "\n");
}

// Reads straight from the descriptor, a block at a time, so that nothing is
// buffered out of sight of the next reader of standard input.
std::optional<std::string> PosixStandardStreams::readInputLine(const StopCheck& stopCheck) {
  return lines_.next([&](std::span<char> block) -> std::size_t {
    for (;;) {
      waitForInput(signals_, stopCheck);
      const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) failWith("read", errno);
    }
  });
}

}  // namespace torvelin::platform
