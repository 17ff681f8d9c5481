#pragma once
// Names as a game copied from another system may spell them: the program
// asks for "tracks/atlanta/records.txt", the disk may hold
// TRACKS/ATLANTA/RECORDS.TXT.

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/system_error.h"

namespace torvelin {

// Two names the same but for the case of their letters A to Z, as a system
// that ignores case compares them.
bool sameIgnoringCase(std::string_view left, std::string_view right);

// `path` ('/'-separated, relative) with each component matched in the
// directory before it: the entry of that exact name when there is one,
// otherwise the single entry whose name differs only in case. A component
// that finds neither, or lies in a directory that cannot be listed, stays as
// written, so the operation that uses the path reports what is wrong.
std::string matchPathIgnoringCase(platform::FileSystem& files, const std::string& path);

// Runs `attempt` on the exact path first, which costs nothing when the names
// match, and only when that finds nothing there on the path matched ignoring
// case. A refusal of either passes out as SystemError.
template <typename Attempt>
auto withNamesMatched(platform::FileSystem& files, const std::string& path, Attempt attempt) {
  try {
    return attempt(path);
  } catch (const platform::SystemError& error) {
    const bool missing = error.kind() == platform::ErrorKind::missingFile ||
                         error.kind() == platform::ErrorKind::missingPath;
    if (!missing) throw;
    const std::string matched = matchPathIgnoringCase(files, path);
    if (matched == path) throw;
    return attempt(matched);
  }
}

}  // namespace torvelin
