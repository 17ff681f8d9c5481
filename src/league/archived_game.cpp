/*
 * Finds the one game inside a zip and serves its record files from memory as a read-only file
 * system. gameInArchive checks the entry names, gathers the folders they imply, takes the parent
 * of the tracks folder as the game's folder and reads the record files below it. ArchivedGame then
 * answers with paths relative to that folder, "" being the folder itself. Its current folder and
 * open handles are plain state in memory, and resolved is the step that turns a caller's path into
 * a key of the file and folder tables.
 */
#include "league/archived_game.h"

#include <algorithm>
#include <cstring>

#include "league/printable_name.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

using platform::ErrorKind;
using platform::FileHandle;
using platform::SystemError;

// Empty names are dropped, so "a//b/" gives a and b. The min turns npos into the path's length,
// which ends the loop after the last name.
std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// A name at the top has the parent "", the same key that stands for the top folder.
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Without a slash, npos + 1 is 0 and the whole path is the name.
std::string lastNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The entry's name with '/' between folders, and why it is refused, if it is.
std::string checkedName(const ArchiveEntry& entry) {
  std::string name = entry.name;
  // Done first, so that the checks below have one separator to look for.
  std::ranges::replace(name, '\\', '/');
  const std::string shown = enclosed("'", printableName(name), "'");
  if (entry.link) throw ArchiveRefusal("its entry " + shown + " is a link: refused");
  // The second test catches a drive letter, as in C:/games.
  if (name.starts_with('/') || (name.size() >= 2 && name[1] == ':')) {
    throw ArchiveRefusal("its entry " + shown + " has an absolute path: refused");
  }
  const std::vector<std::string> names = namesOf(name);
  // Refused wherever it stands, even in a/../b, which would stay inside. It must be a whole name:
  // a..b passes.
  if (std::ranges::find(names, "..") != names.end()) {
    throw ArchiveRefusal("its entry " + shown + " climbs out of the zip's folder: refused");
  }
  return name;
}


bool isTracksFolderName(const std::string& name) { return sameIgnoringCase(name, "tracks"); }

// The track a path from the game's folder is the record file of, if any.
bool isRecordFilePath(const std::string& path) {
  const std::vector<std::string> names = namesOf(path);
  // Exactly three names: the tracks folder, the track's own folder and the record file.
  if (names.size() != 3 || !isTracksFolderName(names[0]) || !sameIgnoringCase(names[2], recordFileName)) {
    return false;
  }
  return std::ranges::any_of(trackTable(), [&](const TrackEntry& track) {
    // The table's directory is compared from after its first backslash, or whole if it has none.
    return sameIgnoringCase(names[1], track.directory.substr(track.directory.find('\\') + 1));
  });
}

}  // namespace

std::unique_ptr<platform::FileSystem> gameInArchive(Archive& archive) {
  const std::vector<ArchiveEntry>& entries = archive.entries();
  if (entries.size() > archiveEntryLimit) {
    throw ArchiveRefusal("it holds " + std::to_string(entries.size()) + " entries, more than a game's folder (" +
                         std::to_string(archiveEntryLimit) + " at most): refused");
  }
  // Gets one name for each entry, in the same order: the reading loop below uses one index for
  // both.
  std::vector<std::string> names;
  std::set<std::string> folders{""};
  for (const ArchiveEntry& entry : entries) {
    std::string name = checkedName(entry);
    // Noted before the slashes come off, since the ending slash is what marks a folder's entry.
    // Without it the name compares equal to what parentOf gives.
    const bool folder = name.ends_with('/');
    while (name.ends_with('/')) name.pop_back();
    // A zip may list a file without listing its folders, so they are taken from the path:
    // a/TRACKS/x/f adds a/TRACKS/x, a/TRACKS and a.
    for (std::string parent = parentOf(name); !parent.empty(); parent = parentOf(parent)) folders.insert(parent);
    if (folder) folders.insert(name);
    names.push_back(name);
  }

  std::vector<std::string> games;
  for (const std::string& folder : folders) {
    // The game's folder is the parent of the tracks folder, and is "" when that lies at the zip's
    // top.
    if (folder.empty() || !isTracksFolderName(lastNameOf(folder))) continue;
    // TRACKS and tracks side by side are one game's, spelt two ways.
    if (std::ranges::find(games, parentOf(folder)) == games.end()) games.push_back(parentOf(folder));
  }
  // No game found: the refusal names what lies at the zip's top, folders with a slash after them,
  // to show what was sent instead.
  if (games.empty()) {
    std::vector<std::string> top;
    for (const std::string& folder : folders) {
      if (!folder.empty() && parentOf(folder).empty()) top.push_back(folder + "/");
    }
    for (const std::string& name : names) {
      if (parentOf(name).empty() && !folders.contains(name)) top.push_back(name);
    }
    throw ArchiveRefusal(top.empty() ? "it is empty: a game's zip holds its TRACKS folder"
                                     : "it holds no TRACKS folder, but " + someNames(top) +
                                           ": a game's zip holds its TRACKS folder");
  }
  if (games.size() > 1) {
    for (std::string& game : games) game = game.empty() ? "its top" : enclosed("'", game, "'");
    throw ArchiveRefusal("it holds " + std::to_string(games.size()) + " games, in " + someNames(games) +
                         ": give each game a zip of its own");
  }
  const std::string game = games.front();
  // An empty prefix matches every name, which is right for a game at the zip's top.
  const std::string prefix = game.empty() ? "" : game + "/";

  std::set<std::string> gameFolders;
  for (const std::string& folder : folders) {
    // The size test skips "", which an empty prefix would let through; it is added once below.
    if (folder.starts_with(prefix) && folder.size() > prefix.size()) gameFolders.insert(folder.substr(prefix.size()));
  }
  gameFolders.insert("");
  std::map<std::string, std::string> files;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!names[i].starts_with(prefix) || folders.contains(names[i])) continue;
    const std::string path = names[i].substr(prefix.size());
    // Other files are passed over without a trace: they are not read, listDirectory does not show
    // them and openReadOnly reports them missing. Being large or encrypted is therefore no reason
    // to refuse the zip.
    if (!isRecordFilePath(path)) continue;
    const std::string shown = enclosed("'", printableName(names[i]), "'");
    if (entries[i].encrypted) throw ArchiveRefusal("its record file " + shown + " is encrypted: refused");
    if (entries[i].size > archivedRecordFileLimit) {
      throw ArchiveRefusal("its record file " + shown + " unpacks to " + std::to_string(entries[i].size) +
                           " bytes, more than a record file holds (" + std::to_string(archivedRecordFileLimit) +
                           " at most): refused");
    }
    // The limit goes along again because the size tested above is only the zip's word. Of two
    // entries with the same path, emplace keeps the first.
    files.emplace(path, archive.read(i, archivedRecordFileLimit));
  }
  return std::make_unique<ArchivedGame>(std::move(files), std::move(gameFolders));
}

ArchivedGame::ArchivedGame(std::map<std::string, std::string> files, std::set<std::string> folders)
    : files_(std::move(files)), folders_(std::move(folders)) {
  // The current folder starts as "", so that folder must exist whatever the caller passed.
  folders_.insert("");
}

// Works on names alone, and letter case counts. From TRACKS/a, "../b" gives TRACKS/b. A leading
// slash has no effect, as namesOf drops empty names: such a path too starts from the current
// folder.
std::optional<std::string> ArchivedGame::resolved(const std::string& path) const {
  std::vector<std::string> names = namesOf(current_);
  for (const std::string& name : namesOf(path)) {
    if (name == ".") continue;
    if (name == "..") {
      if (names.empty()) return std::nullopt;
      names.pop_back();
    } else {
      names.push_back(name);
    }
  }
  std::string whole;
  for (const std::string& name : names) whole = joined(whole, name);
  return whole;
}

bool ArchivedGame::isFolder(const std::string& path) const { return folders_.contains(path); }

void ArchivedGame::changeDirectory(const std::string& path) {
  const std::optional<std::string> target = resolved(path);
  // Checked before current_ is set, so a failed change leaves the current folder as it was.
  if (!target || !isFolder(*target)) throw SystemError("chdir", ErrorKind::missingPath);
  current_ = *target;
}

// Folder and file handles share one table and one counter, which only goes up, so a closed
// handle's number is not given out again.
FileHandle ArchivedGame::openCurrentDirectory() {
  open_[nextHandle_] = {current_, 0};
  return FileHandle(nextHandle_++);
}

// The handle stays open afterwards; closing it is the caller's part.
void ArchivedGame::returnToDirectory(FileHandle directory) {
  const auto held = open_.find(directory.value());
  if (held == open_.end() || !isFolder(held->second.path)) throw SystemError("fchdir", ErrorKind::badHandle);
  current_ = held->second.path;
}

std::string ArchivedGame::currentDirectoryName() { return current_; }

std::vector<std::string> ArchivedGame::listDirectory(const std::string& path) {
  const std::optional<std::string> folder = resolved(path);
  if (!folder || !isFolder(*folder)) throw SystemError("opendir", ErrorKind::missingPath);
  std::vector<std::string> names;
  for (const std::string& other : folders_) {
    // "" is its own parent by parentOf, so without the first test the game's folder would list
    // itself.
    if (!other.empty() && other != *folder && parentOf(other) == *folder) names.push_back(lastNameOf(other));
  }
  for (const auto& [file, bytes] : files_) {
    if (parentOf(file) == *folder) names.push_back(lastNameOf(file));
  }
  return names;
}

FileHandle ArchivedGame::openReadOnly(const std::string& path) {
  const std::optional<std::string> file = resolved(path);
  // The order decides the error: a missing parent folder comes first, then a folder in the file's
  // place, then a missing file.
  if (!file || !isFolder(parentOf(*file))) throw SystemError("open", ErrorKind::missingPath);
  if (isFolder(*file)) throw SystemError("open", ErrorKind::isDirectory);
  if (!files_.contains(*file)) throw SystemError("open", ErrorKind::missingFile);
  open_[nextHandle_] = {*file, 0};
  return FileHandle(nextHandle_++);
}

// Writing is refused outright, before any path or handle is looked at, as in the other methods
// that would change a file.
platform::LockedFile ArchivedGame::openReadWriteLocked(const std::string&, const platform::StopCheck&) {
  throw SystemError("open", ErrorKind::refused);
}

void ArchivedGame::createFile(const std::string&) { throw SystemError("create", ErrorKind::refused); }

std::size_t ArchivedGame::read(FileHandle file, std::span<std::byte> buffer) {
  const auto open = open_.find(file.value());
  if (open == open_.end()) throw SystemError("read", ErrorKind::badHandle);
  // Reads at the handle's own position and moves it on by what was copied; 0 means the end of the
  // file.
  const std::size_t count = readAt(file, open->second.position, buffer);
  open->second.position += count;
  return count;
}

std::size_t ArchivedGame::readAt(FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) {
  const auto open = open_.find(file.value());
  // A folder's handle is found in open_, but its path is no key of files_, so it ends as a bad
  // handle just like an unknown one.
  const auto bytes = open == open_.end() ? files_.end() : files_.find(open->second.path);
  if (bytes == files_.end()) throw SystemError("read", ErrorKind::badHandle);
  const std::string& data = bytes->second;
  // Besides reporting the end, this keeps the subtraction below from wrapping.
  if (offset >= data.size()) return 0;
  const std::size_t count = std::min<std::size_t>(buffer.size(), data.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer.data(), data.data() + offset, count);
  return count;
}

void ArchivedGame::truncate(FileHandle, std::uint64_t) { throw SystemError("truncate", ErrorKind::refused); }

std::size_t ArchivedGame::writeAt(FileHandle, std::uint64_t, std::span<const std::byte>) {
  throw SystemError("write", ErrorKind::refused);
}

void ArchivedGame::close(FileHandle file) {
  // Nothing erased means the handle was unknown or already closed.
  if (open_.erase(file.value()) == 0) throw SystemError("close", ErrorKind::badHandle);
}

}  // namespace torvelin
