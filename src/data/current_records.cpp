#include "data/current_records.h"

#include <array>
#include <optional>

#include "report/report_row_layout.h"
#include "report/section_fields.h"
#include "speed/lap_speed.h"
#include "vocabulary/run_failure.h"

namespace torvelin {

std::vector<CurrentRecord> readCurrentRecords(RecordFileReader& records) {
  // In the report's order, section by section, so that of two broken files
  // the one named is the one the report fails at; each file read once, in
  // the first section, as the report first reads it.
  std::array<std::optional<TrackRecordFile>, trackCount> files;
  std::vector<CurrentRecord> rows;
  for (const ReportSection& section : reportSections) {
    for (std::size_t index = 0; index < trackCount; ++index) {
      const TrackEntry& track = trackTable()[index];
      try {
        if (!files[index]) {
          files[index] = records.readTrackRecordFile(track.directory, [] {});
          records.closeTrackRecordFile();
        }
        std::string lapTime = sectionLapTime(*files[index], section);
        const std::string name = cleanDriverName(sectionDriverName(*files[index], section));
        std::string mph = speedField(lapSpeed(track, lapTime));
        rows.push_back({section.kind, static_cast<int>(index) + 1, &track, std::string(trimmedName(name)),
                        std::move(lapTime), std::move(mph)});
      } catch (const RunFailure& failure) {
        try {
          records.closeTrackRecordFile();
        } catch (const RunFailure&) {
          // The first failure is the one to tell.
        }
        throw TrackRecordsFailure(track, failure.message());
      }
    }
  }
  return rows;
}

}  // namespace torvelin
