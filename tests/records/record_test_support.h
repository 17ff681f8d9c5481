#pragma once
// What the record-file tests share: a record file's bytes and where a read
// left the current directory.

#include <filesystem>
#include <string>

namespace torvelin::testing {

// Nine lines "line 1" to "line 9", each ended by CR LF.
inline std::string nineLines() {
  std::string bytes;
  for (int line = 1; line <= 9; ++line) bytes += "line " + std::to_string(line) + "\r\n";
  return bytes;
}

// The current directory relative to `base`: "." for the base itself.
inline std::string whereNow(const std::filesystem::path& base) {
  return std::filesystem::current_path().lexically_relative(base).generic_string();
}

}  // namespace torvelin::testing
