#pragma once

#include "platform/file_system.h"

namespace torvelin::platform {

// The file system through the POSIX calls. Every file is opened close-on-exec
// and never in append mode; an interrupted read, write or lock is retried.
class PosixFileSystem final : public FileSystem {
 public:
  void changeDirectory(const std::string& path) override;
  FileHandle openCurrentDirectory() override;
  void returnToDirectory(FileHandle directory) override;
  std::string currentDirectoryName() override;
  std::vector<std::string> listDirectory(const std::string& path) override;

  FileHandle openReadOnly(const std::string& path) override;
  LockedFile openReadWriteLocked(const std::string& path, const StopCheck& stopCheck) override;
  void createFile(const std::string& path) override;

  std::size_t read(FileHandle file, std::span<std::byte> buffer) override;
  std::size_t readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) override;
  void truncate(FileHandle file, std::uint64_t length) override;
  std::size_t writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) override;
  void close(FileHandle file) override;
};

}  // namespace torvelin::platform
