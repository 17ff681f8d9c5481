#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

// Thousandths of a second in an hour.
constexpr double thousandthsPerHour = 3600000.0;

// A single has 24 significant bits and 3,600,000 needs 15, so the product
// always fits the 53 of a double and is exact.
constexpr TrackEntry track(std::string_view displayName, std::string_view directory,
                           float lapMiles) {
  return {displayName, directory, lapMiles, static_cast<double>(lapMiles) * thousandthsPerHour};
}

constexpr TrackTable table = {
    track("Atlanta Motor Speedway         ", "tracks\\atlanta", 1.556922f),
    track("Bristol International Raceway  ", "tracks\\bristol", 0.5613335f),
    track("Charlotte Motor Speedway       ", "tracks\\chrltte", 1.537637f),
    track("Darlington Raceway             ", "tracks\\darlingt", 1.407544f),
    track("Dover International Speedway   ", "tracks\\dover", 1.027339f),
    track("Martinsville Speedway          ", "tracks\\mrtnsvil", 0.5660743f),
    track("Michigan International         ", "tracks\\michigan", 2.019941f),
    track("New Hampshire International    ", "tracks\\nwenglnd", 1.076087f),
    track("North Carolina Motor Speedway  ", "tracks\\rocking", 1.013965f),
    track("North Wilkesboro Speedway      ", "tracks\\wilkes", 0.6485819f),
    track("Phoenix International          ", "tracks\\phoenix", 1.02415f),
    track("Pocono Raceway                 ", "tracks\\pocono", 2.519002f),
    track("Richmond International Raceway ", "tracks\\richmond", 0.7912776f),
    track("Sears Point Raceway            ", "tracks\\searspt", 2.520978f),
    track("Talladega Superspeedway        ", "tracks\\taladega", 2.701894f),
    track("Watkins Glen International     ", "tracks\\watglen", 2.428127f),
};

static_assert([] {
  for (const TrackEntry& entry : table) {
    if (entry.displayName.size() != 31 || entry.displayName.back() != ' ') return false;
  }
  return true;
}());

static_assert([] {
  for (const TrackEntry& entry : table) {
    if (!entry.directory.starts_with(tracksFolderName) || entry.directory[tracksFolderName.size()] != '\\') {
      return false;
    }
  }
  return true;
}());

}  // namespace

const TrackTable& trackTable() { return table; }

}  // namespace torvelin
