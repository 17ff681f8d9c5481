// SPDX-License-Identifier: GPL-2.0-or-later
// Linux makes a file that never has a name in one call.

#include <fcntl.h>

#include "scratch_file_posix.h"

namespace torvelin::platform {

int openUnnamedFile(const std::string& folder) {
  // Where the file system cannot (some network ones), the name that goes at
  // once stands in.
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

}  // namespace torvelin::platform
