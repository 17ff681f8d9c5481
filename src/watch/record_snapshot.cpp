/*
 * Compares two snapshots by the rows of the report, and gives a snapshot back to the report in
 * place of the files. changedRows asks rowChanged about each section and track, so a difference
 * the report does not show marks no row. SnapshotReader finds the wanted file through
 * trackIndexOf, which throws on a directory outside the track table.
 */
#include "watch/record_snapshot.h"

#include <stdexcept>

#include "report/section_fields.h"

namespace torvelin {

bool rowChanged(const TrackRecordFile& was, const TrackRecordFile& is, const ReportSection& section) {
  return sectionLapTime(was, section) != sectionLapTime(is, section) ||
         sectionDriverName(was, section) != sectionDriverName(is, section);
}

ReportRowSet changedRows(const RecordSnapshot& before, const RecordSnapshot& after) {
  ReportRowSet changed;
  for (std::size_t section = 0; section < reportSections.size(); ++section) {
    for (std::size_t track = 0; track < trackCount; ++track) {
      // reportRowIndex takes the track's position counted from one: index 0 goes in as 1.
      changed[reportRowIndex(section, static_cast<int>(track) + 1)] =
          rowChanged(before.files[track], after.files[track], reportSections[section]);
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
