#include "support/fake_file_system.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/system_error.h"

namespace torvelin::testing {

using platform::SystemError;
namespace {

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::string_view operationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::changeDirectory: return "chdir";
    case FileOperation::openCurrentDirectory: return "open .";
    case FileOperation::returnToDirectory: return "fchdir";
    case FileOperation::listDirectory: return "opendir";
    case FileOperation::openReadOnly: return "open";
    case FileOperation::openReadWriteLocked: return "open";
    case FileOperation::createFile: return "open";
    case FileOperation::read: return "read";
    case FileOperation::readAt: return "pread";
    case FileOperation::truncate: return "ftruncate";
    case FileOperation::writeAt: return "pwrite";
    case FileOperation::close: return "close";
  }
  return "?";
}

FakeFileSystem::FakeFileSystem() { nodes_["/"].directory = true; }

std::string FakeFileSystem::absolute(const std::string& path) const {
  std::vector<std::string> parts;
  std::string whole = path.starts_with('/') ? path : current_ + '/' + path;
  std::size_t start = 0;
  while (start <= whole.size()) {
    const std::size_t end = std::min(whole.find('/', start), whole.size());
    const std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += '/' + part;
  return result.empty() ? "/" : result;
}

void FakeFileSystem::addDirectory(const std::string& path) {
  const std::string where = absolute(path);
  if (where != "/") addDirectory(parentOf(where));
  nodes_[where].directory = true;
}

void FakeFileSystem::addFile(const std::string& path, std::string_view bytes) {
  const std::string where = absolute(path);
  addDirectory(parentOf(where));
  nodes_[where] = Node{false, std::string(bytes), nextIdentity_++};
}

std::string FakeFileSystem::fileBytes(const std::string& path) const {
  const Node& node = nodes_.at(absolute(path));
  if (node.directory) throw std::out_of_range("a directory: " + path);
  return node.bytes;
}

bool FakeFileSystem::exists(const std::string& path) const {
  return nodes_.contains(absolute(path));
}

void FakeFileSystem::failCall(FileOperation operation, int callNumber, ErrorKind error) {
  faults_.push_back({operation, callNumber, std::nullopt, error});
}

void FakeFileSystem::failPath(FileOperation operation, const std::string& path, ErrorKind error) {
  faults_.push_back({operation, 0, absolute(path), error});
}

void FakeFileSystem::shortenWrite(int callNumber, std::size_t bytesStored) {
  shortWrites_[callNumber] = bytesStored;
}

void FakeFileSystem::begin(FileOperation operation, const std::string& path) {
  calls_.push_back({operation, path, std::nullopt});
  const int callNumber = ++callCounts_[static_cast<std::size_t>(operation)];
  for (const Fault& fault : faults_) {
    if (fault.operation != operation) continue;
    if (fault.callNumber == callNumber || (fault.path && *fault.path == path)) fail(fault.error);
  }
}

void FakeFileSystem::fail(ErrorKind error) {
  calls_.back().error = error;
  throw SystemError(operationName(calls_.back().operation), error);
}

FakeFileSystem::Node& FakeFileSystem::existing(const std::string& path) {
  // Walk down from the root: a directory on the way that is missing, or is a
  // file, is a missing path; only the last name missing is a missing file.
  std::size_t end = 0;
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    const std::string prefix = end == std::string::npos ? path : path.substr(0, end);
    const auto node = nodes_.find(prefix);
    const bool last = end == std::string::npos;
    if (node == nodes_.end()) fail(last ? ErrorKind::missingFile : ErrorKind::missingPath);
    if (!last && !node->second.directory) fail(ErrorKind::missingPath);
  }
  return nodes_.at(path);
}

FakeFileSystem::OpenFile& FakeFileSystem::openFile(FileOperation operation, FileHandle file) {
  const auto found = open_.find(file);
  begin(operation, found == open_.end() ? std::string() : found->second.path);
  if (found == open_.end()) fail(ErrorKind::badHandle);
  return found->second;
}

void FakeFileSystem::changeDirectory(const std::string& path) {
  const auto elsewhere = path == ".." ? parents_.find(current_) : parents_.end();
  const std::string where = elsewhere != parents_.end() ? elsewhere->second : absolute(path);
  begin(FileOperation::changeDirectory, where);
  if (!existing(where).directory) fail(ErrorKind::missingPath);
  current_ = where;
}

void FakeFileSystem::leadUpFrom(const std::string& path, const std::string& parent) { parents_[path] = parent; }

std::size_t FakeFileSystem::openFileCount() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(open_, [](const auto& entry) { return !entry.second.directory; }));
}

FileHandle FakeFileSystem::openCurrentDirectory() {
  begin(FileOperation::openCurrentDirectory, current_);
  const FileHandle handle(nextHandle_++);
  open_[handle] = OpenFile{current_, 0, false, true};
  return handle;
}

void FakeFileSystem::returnToDirectory(FileHandle directory) {
  current_ = openFile(FileOperation::returnToDirectory, directory).path;
}

std::vector<std::string> FakeFileSystem::listDirectory(const std::string& path) {
  const std::string where = absolute(path);
  begin(FileOperation::listDirectory, where);
  if (!existing(where).directory) fail(ErrorKind::missingPath);
  std::vector<std::string> names;
  for (const auto& [entry, node] : nodes_) {
    if (entry != "/" && parentOf(entry) == where) names.push_back(nameOf(entry));
  }
  return names;
}

FileHandle FakeFileSystem::open(FileOperation operation, const std::string& path, bool writable) {
  const std::string where = absolute(path);
  begin(operation, where);
  // As on Linux, a directory opens for reading; only its reads fail.
  if (existing(where).directory && writable) fail(ErrorKind::isDirectory);
  const FileHandle handle(nextHandle_++);
  open_[handle] = OpenFile{where, 0, writable};
  return handle;
}

FileHandle FakeFileSystem::openReadOnly(const std::string& path) {
  return open(FileOperation::openReadOnly, path, false);
}

platform::LockedFile FakeFileSystem::openReadWriteLocked(const std::string& path, const platform::StopCheck&) {
  const FileHandle handle = open(FileOperation::openReadWriteLocked, path, true);
  const Node& node = nodes_.at(open_.at(handle).path);
  return {handle, node.bytes.size(), {0, node.identity}};
}

void FakeFileSystem::createFile(const std::string& path) {
  const std::string where = absolute(path);
  begin(FileOperation::createFile, where);
  const auto parent = nodes_.find(parentOf(where));
  if (parent == nodes_.end() || !parent->second.directory) fail(ErrorKind::missingPath);
  if (nodes_.contains(where)) fail(ErrorKind::alreadyExists);
  nodes_[where] = Node{false, {}, nextIdentity_++};
}

std::size_t FakeFileSystem::read(FileHandle file, std::span<std::byte> buffer) {
  OpenFile& opened = openFile(FileOperation::read, file);
  const std::size_t count = copyOut(opened.path, opened.offset, buffer);
  opened.offset += count;
  return count;
}

std::size_t FakeFileSystem::readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) {
  return copyOut(openFile(FileOperation::readAt, file).path, offset, buffer);
}

std::size_t FakeFileSystem::copyOut(const std::string& path, std::uint64_t offset, std::span<std::byte> buffer) {
  const Node& node = nodes_.at(path);
  if (node.directory) fail(ErrorKind::isDirectory);
  if (offset >= node.bytes.size()) return 0;
  const std::size_t count = std::min(buffer.size(), node.bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer.data(), node.bytes.data() + offset, count);
  return count;
}

void FakeFileSystem::truncate(FileHandle file, std::uint64_t length) {
  const OpenFile& opened = openFile(FileOperation::truncate, file);
  if (!opened.writable) fail(ErrorKind::badHandle);
  nodes_.at(opened.path).bytes.resize(static_cast<std::size_t>(length));
}

std::size_t FakeFileSystem::writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) {
  const OpenFile& opened = openFile(FileOperation::writeAt, file);
  if (!opened.writable) fail(ErrorKind::badHandle);
  std::size_t count = data.size();
  if (const auto limit = shortWrites_.find(callCounts_[static_cast<std::size_t>(FileOperation::writeAt)]);
      limit != shortWrites_.end()) {
    count = std::min(count, limit->second);
  }
  std::string& bytes = nodes_.at(opened.path).bytes;
  const auto at = static_cast<std::size_t>(offset);
  if (bytes.size() < at + count) bytes.resize(at + count, '\0');
  std::memcpy(bytes.data() + at, data.data(), count);
  return count;
}

void FakeFileSystem::close(FileHandle file) {
  // As on Linux, the handle is released even when the close reports a failure.
  try {
    openFile(FileOperation::close, file);
  } catch (const SystemError&) {
    open_.erase(file);
    throw;
  }
  open_.erase(file);
}

}  // namespace torvelin::testing
