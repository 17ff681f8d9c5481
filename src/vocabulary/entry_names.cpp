#include "vocabulary/entry_names.h"

#include <algorithm>
#include <vector>

namespace torvelin {

using platform::FileSystem;
using platform::SystemError;

bool sameIgnoringCase(std::string_view left, std::string_view right) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(left, right, {}, lower, lower);
}

namespace {

std::string matchName(FileSystem& files, const std::string& directory, const std::string& name) {
  std::vector<std::string> entries;
  try {
    entries = files.listDirectory(directory);
  } catch (const SystemError&) {
    return name;
  }
  if (std::ranges::find(entries, name) != entries.end()) return name;
  const std::string* match = nullptr;
  for (const std::string& entry : entries) {
    if (!sameIgnoringCase(entry, name)) continue;
    if (match != nullptr) return name;  // ambiguous: no single entry
    match = &entry;
  }
  return match != nullptr ? *match : name;
}

}  // namespace

std::string matchPathIgnoringCase(FileSystem& files, const std::string& path) {
  std::string matched;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string component = path.substr(start, slash - start);
    const std::string directory = matched.empty() ? "." : matched;
    if (!matched.empty()) matched += '/';
    matched += matchName(files, directory, component);
    if (slash == std::string::npos) return matched;
    start = slash + 1;
  }
}

}  // namespace torvelin
