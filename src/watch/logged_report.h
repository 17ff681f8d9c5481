#pragma once
// The log's latest report, for the watch's start: the records as they are
// when the watch begins are appended only where the log does not end with
// them already.

#include "platform/file_system.h"
#include "watch/record_snapshot.h"

namespace torvelin {

// Whether the latest report in torvelin.txt has every row `snapshot` gives,
// the same driver at the same speed. False for a log that cannot be read or
// has no whole report, and for a snapshot whose speeds cannot be worked out.
bool logEndsWithSnapshot(platform::FileSystem& files, const RecordSnapshot& snapshot);

}  // namespace torvelin
