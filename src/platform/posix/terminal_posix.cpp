#include "terminal_posix.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "descriptor_io_posix.h"
#include "error_posix.h"
#include "terminfo_posix.h"

namespace torvelin::platform {
namespace {

bool colourTermSaysTrueColour() {
  const char* value = std::getenv("COLORTERM");
  if (value == nullptr) return false;
  const std::string_view name = value;
  return name == "truecolor" || name == "24bit";
}

}  // namespace

PosixTerminal::PosixTerminal(bool inputIsTerminal, SignalWatch& signals)
    : keyboard_(inputIsTerminal ? STDIN_FILENO : -1),
      display_(STDOUT_FILENO),
      trueColour_(colourTermSaysTrueColour()),
      signals_(signals),
      session_(keyboard_, display_) {
  session_.enter();
}

TerminalExtent PosixTerminal::extent() const {
  winsize size{};
  if (ioctl(display_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return {30, 80};  // a terminal that does not tell is taken to fit
  }
  return {size.ws_row, size.ws_col};
}

KeySequences PosixTerminal::keySequences() const { return terminfoKeySequences(); }

void PosixTerminal::write(std::string_view frame) { writeAll(display_, frame); }

std::string PosixTerminal::readBytes(std::optional<std::chrono::milliseconds> timeout) {
  pollfd watched[2] = {{signals_.wakeDescriptor(), POLLIN, 0}, {keyboard_, POLLIN, 0}};
  const nfds_t count = keyboard_ >= 0 ? 2 : 1;
  const int waitMilliseconds = timeout ? static_cast<int>(std::max<long>(0, timeout->count())) : -1;
  const int ready = ::poll(watched, count, waitMilliseconds);
  if (ready < 0) {
    if (errno == EINTR) return {};
    failWith("poll", errno);
  }
  std::string bytes;
  if (count == 2 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char block[256];
    const ssize_t got = ::read(keyboard_, block, sizeof block);
    if (got < 0 && errno != EINTR && errno != EAGAIN) failWith("read", errno);
    if (got == 0) failWith("read", EIO);  // the terminal has hung up
    if (got > 0) bytes.assign(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::chrono::milliseconds PosixTerminal::now() const {
  timespec moment{};
  clock_gettime(CLOCK_MONOTONIC, &moment);
  return std::chrono::milliseconds(moment.tv_sec * 1000L + moment.tv_nsec / 1'000'000L);
}

void PosixTerminal::suspend() {
  session_.leave();
  signals_.suspendProcess();
  session_.enter();
}

}  // namespace torvelin::platform
