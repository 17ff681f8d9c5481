#include "descriptor_io_posix.h"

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

}  // namespace torvelin::platform
