#pragma once

#include <string>

#include "vocabulary/track_table.h"

namespace torvelin {

// One report line as texts only; the speed is worked out wherever the row is
// laid out, so both channels print the same figure.
struct ReportRow {
  std::string driverName;   // cleaned: underscores are spaces
  const TrackEntry* track;  // never null
  std::string lapTimeText;  // as read, not converted
};

}  // namespace torvelin
