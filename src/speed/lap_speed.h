#pragma once

#include <string_view>

#include "vocabulary/track_table.h"

namespace torvelin {

// The track's speed constant over the lap time, in single precision. Throws
// RunFailure ("Overflow", "Division by zero", "Type mismatch").
float lapSpeed(const TrackEntry& track, std::string_view lapTimeText);

}  // namespace torvelin
