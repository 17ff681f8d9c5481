#pragma once
// A section's two fields of a track's record file, as the file holds them:
// the report and the --records command take them the same way.

#include <string>

#include "records/track_record_file.h"
#include "report/report_texts.h"

namespace torvelin {

// The lap time's text, not yet converted.
std::string sectionLapTime(const TrackRecordFile& file, const ReportSection& section);
// The driver's name, not yet cleaned.
std::string sectionDriverName(const TrackRecordFile& file, const ReportSection& section);

}  // namespace torvelin
