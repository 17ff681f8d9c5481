#include "watch/record_snapshot.h"

#include <stdexcept>

#include "report/section_fields.h"

namespace torvelin {

ReportRowSet changedRows(const RecordSnapshot& before, const RecordSnapshot& after) {
  ReportRowSet changed;
  for (std::size_t section = 0; section < reportSections.size(); ++section) {
    const ReportSection& fields = reportSections[section];
    for (std::size_t track = 0; track < trackCount; ++track) {
      const TrackRecordFile& was = before.files[track];
      const TrackRecordFile& is = after.files[track];
      changed[section * trackCount + track] = sectionLapTime(was, fields) != sectionLapTime(is, fields) ||
                                              sectionDriverName(was, fields) != sectionDriverName(is, fields);
    }
  }
  return changed;
}

std::size_t trackIndexOf(std::string_view directory) {
  for (std::size_t index = 0; index < trackCount; ++index) {
    if (trackTable()[index].directory == directory) return index;
  }
  throw std::logic_error("the report reads only the sixteen tracks");
}

TrackRecordFile SnapshotReader::readTrackRecordFile(std::string_view directory, const platform::StopCheck&) {
  return snapshot_.files[trackIndexOf(directory)];
}

}  // namespace torvelin
