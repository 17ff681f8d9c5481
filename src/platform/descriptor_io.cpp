#include "platform/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/system_error.h"

namespace torvelin::platform {

void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw SystemError("write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace torvelin::platform
