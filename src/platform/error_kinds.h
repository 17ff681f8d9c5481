#pragma once
// How the refusals this platform reports fall into the kinds the program's
// messages tell apart.

#include <cerrno>

namespace torvelin::platform {

// Another program holds the file: a busy executable or device, or a lock.
inline bool isSharingViolation(int error) {
  return error == ETXTBSY || error == EBUSY || error == EAGAIN || error == EWOULDBLOCK;
}

inline bool isAccessRefusal(int error) { return error == EACCES || error == EPERM; }

// No room for another entry; Windows has no quotas to run out of.
inline bool isDirectoryFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC;
}

inline bool isMissingPath(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace torvelin::platform
