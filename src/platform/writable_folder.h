#pragma once
// A folder the program writes files into but does not own: every file is
// made new by name inside it, never through a link, and nothing outside it
// is ever opened for writing. Names are single names, without a separator.
// Every operation completes or throws SystemError.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"

namespace torvelin::platform {

class WritableFolder {
 public:
  virtual ~WritableFolder() = default;

  // Writes `bytes` to a file made new under a name of this process's own:
  // `stem`, the process's number, a dash, the attempt's number and ".part".
  // A name already taken, by a link or anything else, is left alone and the
  // next attempt's is tried. Returns the name. On failure nothing of the file
  // is left; a device without room fails with full.
  virtual std::string writeNewFile(std::string_view stem, std::span<const std::byte> bytes) = 0;
  // Puts the file `from` in the place of `to` in one step, replacing the
  // file or link that stood there (a link is replaced, not followed).
  virtual void replace(const std::string& from, const std::string& to) = 0;
  // Removes the entry `name` (a link itself, not what it names); an entry
  // already gone is no fault.
  virtual void remove(const std::string& name) = 0;
  // The names of the regular files in the folder: no link, folder or device.
  virtual std::vector<std::string> regularFiles() = 0;
  // The identity of the regular file `name`; none where no regular file
  // stands under that name.
  virtual std::optional<FileIdentity> identityOf(const std::string& name) = 0;
  // The identity of the regular file `name`, which no other file takes as
  // long as the folder is open, whatever becomes of `name`: on POSIX the
  // file is held open, since a file's number is given again once it is gone;
  // NTFS's numbers carry a count of their use and are not. The file kept
  // before is let go.
  virtual FileIdentity keep(const std::string& name) = 0;

  // Held by one process at a time among all that hold this folder, for a
  // few steps that must not interleave with another run's. Waits
  // longestLockWait at most, then fails with sharingViolation; fails with
  // lockUnsupported where the file system cannot lock.
  virtual void lock() = 0;
  virtual void unlock() noexcept = 0;
};

// The folder at `path`, made with every folder missing on the way (links
// on the way are the path the user named, and are followed).
std::unique_ptr<WritableFolder> openWritableFolder(const std::string& path);

// `path` from the root, a relative one taken from the current directory as
// it is now. Nothing is made or opened.
std::string absolutePath(const std::string& path);

}  // namespace torvelin::platform
