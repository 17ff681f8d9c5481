#include "data/current_records.h"

#include <array>

#include "report/report_row_layout.h"
#include "report/section_fields.h"
#include "speed/lap_speed.h"
#include "vocabulary/run_failure.h"

namespace torvelin {

std::vector<CurrentRecord> readCurrentRecords(RecordFileReader& records) {
  std::array<std::vector<CurrentRecord>, reportSections.size()> bySection;
  for (std::size_t index = 0; index < trackCount; ++index) {
    const TrackEntry& track = trackTable()[index];
    try {
      const TrackRecordFile file = records.readTrackRecordFile(track.directory, [] {});
      records.closeTrackRecordFile();
      for (std::size_t s = 0; s < reportSections.size(); ++s) {
        const ReportSection& section = reportSections[s];
        std::string lapTime = sectionLapTime(file, section);
        const std::string name = cleanDriverName(sectionDriverName(file, section));
        std::string mph = speedField(lapSpeed(track, lapTime));
        bySection[s].push_back({section.kind, static_cast<int>(index) + 1, &track, std::string(trimmedName(name)),
                                std::move(lapTime), std::move(mph)});
      }
    } catch (const RunFailure& failure) {
      try {
        records.closeTrackRecordFile();
      } catch (const RunFailure&) {
        // The first failure is the one to tell.
      }
      throw TrackRecordsFailure(track, failure.message());
    }
  }
  std::vector<CurrentRecord> rows;
  for (auto& section : bySection) {
    for (CurrentRecord& row : section) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace torvelin
