#include "data/current_records.h"

#include <array>

#include "speed/lap_speed.h"
#include "speed/speed_text.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

// The printed speed without the sign position's space and the space after.
std::string printedSpeed(float speed) {
  std::string text = speedText(speed);
  text.pop_back();
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string trimmedSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<CurrentRecord> readCurrentRecords(RecordFileReader& records) {
  std::array<std::vector<CurrentRecord>, reportSections.size()> bySection;
  for (std::size_t index = 0; index < trackCount; ++index) {
    const TrackEntry& track = trackTable()[index];
    try {
      const TrackRecordFile file = records.readTrackRecordFile(track.directory, [] {});
      records.closeTrackRecordFile();
      for (std::size_t s = 0; s < reportSections.size(); ++s) {
        const ReportSection& section = reportSections[s];
        std::string lapTime = fieldValue(file.lines[static_cast<std::size_t>(section.timeLine - 1)]);
        const std::string name = cleanDriverName(fieldValue(file.lines[static_cast<std::size_t>(section.nameLine - 1)]));
        std::string mph = printedSpeed(lapSpeed(track, lapTime));
        bySection[s].push_back({section.kind, static_cast<int>(index) + 1, &track, trimmedSpaces(name),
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
