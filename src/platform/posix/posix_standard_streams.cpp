#include "posix_standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "descriptor_io.h"
#include "posix_error.h"

namespace torvelin::platform {
namespace {
// An answer longer than this is never useful; the rest of such a line is read
// and dropped so memory stays bounded whatever arrives.
constexpr std::size_t longestKeptLine = 4096;
// Blocks until the input has something, acting on every wake meanwhile.
void waitForInput(const SignalWatch* signals, const std::function<void()>& onStopRequest) {
  if (signals == nullptr) return;
  for (;;) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signals->wakeDescriptor(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      failWith("poll", errno);
    }
    if (watched[1].revents != 0) onStopRequest();
    if (watched[0].revents != 0) return;
  }
}

}  // namespace

PosixStandardStreams::PosixStandardStreams()
    : inputIsTerminal_(isatty(STDIN_FILENO) == 1), outputIsTerminal_(isatty(STDOUT_FILENO) == 1) {}

void PosixStandardStreams::writeOutput(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); }

// Reads straight from the descriptor, a block at a time, so that nothing is
// buffered out of sight of the next reader of standard input.
std::optional<std::string> PosixStandardStreams::readInputLine(const std::function<void()>& onStopRequest) {
  std::string line;
  bool gotAny = false;
  for (;;) {
    const std::size_t end = pending_.find('\n');
    const std::size_t take = end == std::string::npos ? pending_.size() : end;
    if (line.size() < longestKeptLine) {
      line.append(pending_, 0, std::min(take, longestKeptLine - line.size()));
    }
    if (take > 0) gotAny = true;
    if (end != std::string::npos) {
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    pending_.clear();
    if (inputEnded_) break;
    waitForInput(signals_, onStopRequest);
    std::array<char, 512> block;
    const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      failWith("read", errno);
    }
    if (got == 0) {
      inputEnded_ = true;
      continue;
    }
    pending_.assign(block.data(), static_cast<std::size_t>(got));
  }
  if (!gotAny) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace torvelin::platform
