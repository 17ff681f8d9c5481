#include "file_system_web.h"

#include <algorithm>
#include <cstring>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

// The names of a '/'-separated path, without the empty ones and ".".
std::vector<std::string> namesOf(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.emplace_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : top_(std::make_unique<Node>()), current_(top_.get()) {
  top_->parent = top_.get();
  top_->directory = true;
  top_->number = nextNumber_++;
}

std::unique_ptr<MemoryFileSystem::Node> MemoryFileSystem::madeNode(Node* parent, bool directory) {
  auto node = std::make_unique<Node>();
  node->parent = parent;
  node->directory = directory;
  node->number = nextNumber_++;
  return node;
}

MemoryFileSystem::Node* MemoryFileSystem::madeDirectory(std::span<const std::string> names) {
  // A folder's entries have names of their own: a step up is none of them.
  if (std::find(names.begin(), names.end(), "..") != names.end()) return nullptr;
  Node* directory = top_.get();
  for (const std::string& name : names) {
    std::unique_ptr<Node>& entry = directory->entries[name];
    if (!entry) entry = madeNode(directory, true);
    if (!entry->directory) return nullptr;  // a file where a directory would be: the file stays
    directory = entry.get();
  }
  return directory;
}

void MemoryFileSystem::addDirectory(std::string_view path) { madeDirectory(namesOf(path)); }

MemoryFileSystem::Node* MemoryFileSystem::madeFile(std::string_view path) {
  const std::vector<std::string> names = namesOf(path);
  if (names.empty() || names.back() == "..") return nullptr;
  Node* directory = madeDirectory(std::span(names).first(names.size() - 1));
  if (directory == nullptr) return nullptr;
  std::unique_ptr<Node>& file = directory->entries[names.back()];
  if (file && file->directory) return nullptr;
  file = madeNode(directory, false);
  return file.get();
}

void MemoryFileSystem::addFile(std::string_view path, std::string_view bytes) {
  if (Node* file = madeFile(path)) file->bytes = std::string(bytes);
}

void MemoryFileSystem::addPickedFile(std::string_view path, std::shared_ptr<PickedBytes> bytes) {
  if (Node* file = madeFile(path)) {
    file->pickedKept = bytes->length();
    file->picked = std::move(bytes);
  }
}

MemoryFileSystem::Node* MemoryFileSystem::fileAt(std::string_view path) const {
  Node* node = top_.get();
  for (const std::string& name : namesOf(path)) {
    if (!node->directory) return nullptr;
    const auto entry = node->entries.find(name);
    if (entry == node->entries.end()) return nullptr;
    node = entry->second.get();
  }
  return node->directory ? nullptr : node;
}

std::optional<std::string> MemoryFileSystem::fileBytes(std::string_view path) const {
  const Node* node = fileAt(path);
  if (node == nullptr) return std::nullopt;
  return node->bytes;
}

void MemoryFileSystem::removeFile(std::string_view path) {
  if (fileAt(path) == nullptr) return;
  const std::vector<std::string> names = namesOf(path);
  Node* directory = top_.get();
  for (std::size_t i = 0; i + 1 < names.size(); ++i) directory = directory->entries.at(names[i]).get();
  directory->entries.erase(names.back());
}

std::vector<ChangedFile> MemoryFileSystem::handOverWritten() {
  std::vector<ChangedFile> files = changedFiles();
  for (const ChangedFile& file : files) {
    Node& node = *fileAt(file.path);
    node.handed = node.bytes.size();
  }
  return files;
}

void MemoryFileSystem::settle(std::string_view path, std::shared_ptr<PickedBytes> now, std::uint64_t count) {
  Node* node = fileAt(path);
  if (node == nullptr) return;
  const auto written = static_cast<std::size_t>(std::min<std::uint64_t>(count, node->handed));
  node->bytes.erase(0, written);
  node->handed -= written;
  node->pickedKept = now->length();
  node->picked = std::move(now);
  node->changed = !node->bytes.empty();
}

std::vector<ChangedFile> MemoryFileSystem::changedFiles() const {
  std::vector<ChangedFile> files;
  const auto walk = [&files](const auto& self, const Node& directory, const std::string& prefix) -> void {
    for (const auto& [name, node] : directory.entries) {
      if (node->directory) {
        self(self, *node, prefix + name + '/');
      } else if (node->changed && (node->handed == 0 || node->handed < node->bytes.size())) {
        files.push_back({prefix + name, node->picked ? std::optional(node->pickedKept) : std::nullopt,
                         node->bytes.substr(node->handed)});
      }
    }
  };
  walk(walk, *top_, "");
  return files;
}

std::string MemoryFileSystem::currentPath() const {
  std::string path;
  for (const Node* node = current_; node != top_.get(); node = node->parent) {
    for (const auto& [name, entry] : node->parent->entries) {
      if (entry.get() == node) path = path.empty() ? name : name + '/' + path;
    }
  }
  return path;
}

MemoryFileSystem::Node& MemoryFileSystem::find(const std::string& path, const char* operation) const {
  Node* node = path.starts_with('/') ? top_.get() : current_;
  const std::vector<std::string> names = namesOf(path);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (!node->directory) throw SystemError(operation, ErrorKind::missingPath);
    if (names[i] == "..") {
      node = node->parent;
      continue;
    }
    const auto entry = node->entries.find(names[i]);
    if (entry == node->entries.end()) {
      throw SystemError(operation, last ? ErrorKind::missingFile : ErrorKind::missingPath);
    }
    node = entry->second.get();
  }
  return *node;
}

std::pair<MemoryFileSystem::Node*, std::string> MemoryFileSystem::parentAndName(const std::string& path,
                                                                                const char* operation) const {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  Node* parent = current_;
  if (slash != std::string::npos) {
    try {
      parent = &find(path.substr(0, slash + 1), operation);
    } catch (const SystemError& error) {
      // Every name of the directory's own path is a directory on the way.
      if (error.kind() != ErrorKind::missingFile) throw;
      throw SystemError(operation, ErrorKind::missingPath);
    }
  }
  if (!parent->directory) throw SystemError(operation, ErrorKind::missingPath);
  if (name.empty() || name == "." || name == "..") throw SystemError(operation, ErrorKind::isDirectory);
  return {parent, name};
}

void MemoryFileSystem::changeDirectory(const std::string& path) {
  Node& node = find(path, "chdir");
  if (!node.directory) throw SystemError("chdir", ErrorKind::missingPath);
  current_ = &node;
}

// A directory handle holds the directory itself: no directory is ever
// removed, so the node stays valid for the run.
FileHandle MemoryFileSystem::openCurrentDirectory() {
  const FileHandle handle(nextHandle_++);
  open_.emplace(handle, OpenFile{current_});
  return handle;
}

void MemoryFileSystem::returnToDirectory(FileHandle directory) {
  Node* node = opened(directory, "fchdir").node;
  if (!node->directory) throw SystemError("fchdir", ErrorKind::badHandle);
  current_ = node;
}

std::string MemoryFileSystem::currentDirectoryName() {
  std::string name;
  for (const Node* node = current_; node != top_.get(); node = node->parent) {
    const auto entry =
        std::ranges::find_if(node->parent->entries, [&](const auto& named) { return named.second.get() == node; });
    if (entry == node->parent->entries.end()) throw SystemError("getcwd", ErrorKind::missingPath);
    name.insert(0, "/" + entry->first);
  }
  return name.empty() ? "/" : name;
}

std::vector<std::string> MemoryFileSystem::listDirectory(const std::string& path) {
  const Node& node = find(path, "opendir");
  if (!node.directory) throw SystemError("opendir", ErrorKind::missingPath);
  std::vector<std::string> names;
  for (const auto& [name, entry] : node.entries) names.push_back(name);
  return names;
}

FileHandle MemoryFileSystem::open(const std::string& path, bool writable, const char* operation) {
  Node& node = find(path, operation);
  if (node.directory) throw SystemError(operation, ErrorKind::isDirectory);
  const FileHandle handle(nextHandle_++);
  open_.emplace(handle, OpenFile{&node, 0, writable});
  return handle;
}

FileHandle MemoryFileSystem::openReadOnly(const std::string& path) { return open(path, false, "open"); }

LockedFile MemoryFileSystem::openReadWriteLocked(const std::string& path, const StopCheck&) {
  const FileHandle handle = open(path, true, "open");
  const Node& node = *opened(handle, "open").node;
  return {handle, node.pickedKept + node.bytes.size(), FileIdentity{0, node.number}};
}

void MemoryFileSystem::createFile(const std::string& path) {
  const auto [parent, name] = parentAndName(path, "creat");
  std::unique_ptr<Node>& entry = parent->entries[name];
  if (entry) throw SystemError("creat", ErrorKind::alreadyExists);
  entry = madeNode(parent, false);
  entry->changed = true;
}

MemoryFileSystem::OpenFile& MemoryFileSystem::opened(FileHandle file, const char* operation) {
  const auto found = open_.find(file);
  if (found == open_.end()) throw SystemError(operation, ErrorKind::badHandle);
  return found->second;
}

MemoryFileSystem::Node& MemoryFileSystem::openedFile(FileHandle file, const char* operation) {
  Node& node = *opened(file, operation).node;
  if (node.directory) throw SystemError(operation, ErrorKind::isDirectory);
  return node;
}

std::size_t MemoryFileSystem::readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) {
  Node& node = openedFile(file, "pread");
  if (buffer.empty()) return 0;
  if (offset < node.pickedKept) {
    const std::uint64_t left = node.pickedKept - offset;
    return node.picked->readAt(offset, buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left))));
  }
  const std::string& bytes = node.bytes;
  const std::uint64_t at = offset - node.pickedKept;
  if (at >= bytes.size()) return 0;
  const std::size_t count = std::min(buffer.size(), bytes.size() - static_cast<std::size_t>(at));
  std::memcpy(buffer.data(), bytes.data() + at, count);
  return count;
}

void MemoryFileSystem::holdFrom(Node& node, std::uint64_t offset, const char* operation) {
  if (offset >= node.pickedKept) return;
  if (node.pickedKept - offset + node.bytes.size() > largestFile) throw SystemError(operation, ErrorKind::full);
  std::string held(static_cast<std::size_t>(node.pickedKept - offset), '\0');
  std::size_t got = 0;
  while (got < held.size()) {
    got += node.picked->readAt(offset + got, std::as_writable_bytes(std::span(held).subspan(got)));
  }
  node.bytes.insert(0, held);
  node.pickedKept = offset;
}

std::size_t MemoryFileSystem::read(FileHandle file, std::span<std::byte> buffer) {
  OpenFile& handle = opened(file, "read");
  const std::size_t count = readAt(file, handle.position, buffer);
  handle.position += count;
  return count;
}

void MemoryFileSystem::truncate(FileHandle file, std::uint64_t length) {
  if (!opened(file, "ftruncate").writable) throw SystemError("ftruncate", ErrorKind::badHandle);
  Node& node = openedFile(file, "ftruncate");
  if (length <= node.pickedKept) {
    node.pickedKept = length;
    node.bytes.clear();
  } else {
    if (length - node.pickedKept > largestFile) throw SystemError("ftruncate", ErrorKind::full);
    node.bytes.resize(static_cast<std::size_t>(length - node.pickedKept), '\0');
  }
  node.handed = std::min(node.handed, node.bytes.size());
  node.changed = true;
}

std::size_t MemoryFileSystem::writeAt(FileHandle file, std::uint64_t offset, std::span<const std::byte> data) {
  const OpenFile& handle = opened(file, "write");
  if (!handle.writable) throw SystemError("write", ErrorKind::badHandle);
  Node& node = openedFile(file, "write");
  holdFrom(node, offset, "write");
  std::string& bytes = node.bytes;
  node.changed = true;
  const std::uint64_t inMemory = offset - node.pickedKept;
  if (inMemory >= largestFile) return 0;
  const auto at = static_cast<std::size_t>(inMemory);
  const std::size_t count = std::min(data.size(), static_cast<std::size_t>(largestFile - inMemory));
  if (bytes.size() < at + count) bytes.resize(at + count, '\0');
  std::memcpy(bytes.data() + at, data.data(), count);
  return count;
}

void MemoryFileSystem::close(FileHandle file) {
  if (open_.erase(file) == 0) throw SystemError("close", ErrorKind::badHandle);
}

}  // namespace torvelin::platform
