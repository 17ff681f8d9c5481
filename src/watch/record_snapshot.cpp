#include "watch/record_snapshot.h"

#include <stdexcept>

namespace torvelin {

ReportRowSet changedRows(const RecordSnapshot& before, const RecordSnapshot& after) {
  ReportRowSet changed;
  for (std::size_t section = 0; section < reportSections.size(); ++section) {
    const auto nameAt = static_cast<std::size_t>(reportSections[section].nameLine - 1);
    const auto timeAt = static_cast<std::size_t>(reportSections[section].timeLine - 1);
    for (std::size_t track = 0; track < trackCount; ++track) {
      const TrackRecordFile& was = before.files[track];
      const TrackRecordFile& is = after.files[track];
      const bool differs = fieldValue(was.lines[nameAt]) != fieldValue(is.lines[nameAt]) ||
                           fieldValue(was.lines[timeAt]) != fieldValue(is.lines[timeAt]);
      changed[section * trackCount + track] = differs;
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
