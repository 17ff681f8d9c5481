#include "descriptor_io_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "error_posix.h"

namespace torvelin::platform {

int writeAllOrError(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

void writeAll(int descriptor, std::string_view bytes) {
  if (const int error = writeAllOrError(descriptor, bytes); error != 0) failWith("write", error);
}

void openPipe(int (&ends)[2], int statusFlags) {
  if (::pipe(ends) != 0) failWith("pipe", errno);
  for (const int end : ends) {
    if (::fcntl(end, F_SETFD, FD_CLOEXEC) != 0 ||
        (statusFlags != 0 && ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | statusFlags) != 0)) {
      const int error = errno;
      ::close(ends[0]);
      ::close(ends[1]);
      ends[0] = ends[1] = -1;
      failWith("fcntl", error);
    }
  }
}

}  // namespace torvelin::platform
