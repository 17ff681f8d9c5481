#pragma once
// The file system as the program needs it. Paths use '/' and are relative to
// the current directory. Every operation either completes or throws
// SystemError with the kind of refusal.

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/stop_requests.h"

namespace torvelin::platform {

// An open file, as the file system that opened it names it.
class FileHandle {
 public:
  constexpr explicit FileHandle(std::uintptr_t value) noexcept : value_(value) {}
  constexpr std::uintptr_t value() const noexcept { return value_; }
  friend constexpr auto operator<=>(FileHandle, FileHandle) = default;

 private:
  std::uintptr_t value_;
};

// Another run holds the log's lock only while it writes one block; one that
// holds it longer has been paused or suspended and may never let go.
inline constexpr std::chrono::seconds longestLockWait{2};

// A file open for writing under the exclusive lock, with its length as the
// lock found it.
struct LockedFile {
  FileHandle handle;
  std::uint64_t length = 0;
  FileIdentity identity{};
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual void changeDirectory(const std::string& path) = 0;
  // The current directory, held open so that the program can come back to
  // it whatever links lie on the way; released with close.
  virtual FileHandle openCurrentDirectory() = 0;
  // Makes the directory that `directory` holds the current directory (the
  // same directory, not just one of the same name); where it is already,
  // nothing changes.
  virtual void returnToDirectory(FileHandle directory) = 0;
  // The current directory's whole name as the system spells it, for the
  // player to read. Throws SystemError where the system cannot tell it (the
  // directory was removed).
  virtual std::string currentDirectoryName() = 0;
  // The entry names of a directory, without "." and "..".
  virtual std::vector<std::string> listDirectory(const std::string& path) = 0;

  // Both opens take regular files only: anything else (a directory, a pipe,
  // a device) is refused with isDirectory or notRegularFile, without
  // waiting for it.
  virtual FileHandle openReadOnly(const std::string& path) = 0;
  // Opens for reading and writing, with an exclusive lock against other
  // programs held until close. A symbolic link is refused (notRegularFile),
  // not followed. Waits for another holder of the lock longestLockWait at
  // most, then fails with sharingViolation, running `stopCheck` every few
  // hundredths of a second meanwhile (it may throw to end the wait). Where
  // the file system cannot lock, the file is opened without the lock: the
  // lock must never fail a run.
  virtual LockedFile openReadWriteLocked(const std::string& path, const StopCheck& stopCheck) = 0;
  // Creates an empty file; fails with alreadyExists when one is there.
  virtual void createFile(const std::string& path) = 0;

  // Returns the bytes read; 0 only at the end of the file.
  virtual std::size_t read(FileHandle file, std::span<std::byte> buffer) = 0;
  // The same from `offset`, leaving the position where it was.
  virtual std::size_t readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) = 0;
  // Cuts the file to `length` bytes; the position is left where it was.
  virtual void truncate(FileHandle file, std::uint64_t length) = 0;
  // Writes at `offset`, leaving the position where it was: no append mode,
  // the caller places every write itself. Returns how many bytes were
  // stored; fewer than asked means the device is full. Any other refusal
  // throws.
  virtual std::size_t writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) = 0;
  virtual void close(FileHandle file) = 0;
};

}  // namespace torvelin::platform
