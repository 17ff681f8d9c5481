#include "error_posix.h"

#include <cerrno>

namespace torvelin::platform {

ErrorKind errorKindOf(int error) {
  switch (error) {
    case ENOENT: return ErrorKind::missingFile;
    case ENOTDIR: return ErrorKind::missingPath;
    case EACCES:
    case EPERM: return ErrorKind::refused;
    case EROFS: return ErrorKind::readOnlyDisk;
    // Another program holds the file: a busy executable or device, or a lock.
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return ErrorKind::sharingViolation;
    case EEXIST: return ErrorKind::alreadyExists;
    case EISDIR: return ErrorKind::isDirectory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorKind::full;
    case EMFILE:
    case ENFILE: return ErrorKind::tooManyOpenFiles;
    case EBADF: return ErrorKind::badHandle;
    case ENOLCK:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
      return ErrorKind::lockUnsupported;
    case ELOOP: return ErrorKind::linkLoop;
    case ENAMETOOLONG: return ErrorKind::nameTooLong;
    // A name the file system's encoding cannot hold.
    case EILSEQ: return ErrorKind::invalidName;
    case EPIPE: return ErrorKind::readerGone;
    default: return ErrorKind::deviceFault;
  }
}

void failWith(std::string_view operation, int error) { throw SystemError(operation, errorKindOf(error)); }

}  // namespace torvelin::platform
