#pragma once

#include <compare>
#include <cstdint>

namespace torvelin::platform {

// Which file a name or an open file stands for: the same for every open of
// one file, different for a file put in its place.
struct FileIdentity {
  std::uint64_t volume;
  std::uint64_t file;
  friend constexpr auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace torvelin::platform
