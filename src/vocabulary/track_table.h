#pragma once
// The sixteen tracks every report covers, in the report's fixed order.

#include <array>
#include <cstddef>
#include <string_view>

namespace torvelin {

struct TrackEntry {
  std::string_view displayName;  // exactly 31 characters, space-padded
  std::string_view directory;    // "tracks\<short name>", two levels deep
  float lapMiles;
  double speedConstant;  // lapMiles * 3,600,000, exact in double precision
};

inline constexpr std::size_t trackCount = 16;
// The folder that holds every track's directory.
inline constexpr std::string_view tracksFolderName = "tracks";
using TrackTable = std::array<TrackEntry, trackCount>;

const TrackTable& trackTable();

}  // namespace torvelin
