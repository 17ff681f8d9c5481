#pragma once
// The sixteen record files as one read found them, each read whole by the
// report's own reader: what the watch compares, lays out and logs. The
// report reads a snapshot as it reads the files.

#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include "records/track_record_file.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

struct RecordSnapshot {
  std::array<TrackRecordFile, trackCount> files;  // in the order of the track table
  bool operator==(const RecordSnapshot&) const = default;
};

// The report's rows, one bit each, numbered by reportRowIndex.
inline constexpr std::size_t reportRowCount = reportSections.size() * trackCount;
using ReportRowSet = std::bitset<reportRowCount>;

// The place in the track table of the track whose directory the report
// names `directory`.
std::size_t trackIndexOf(std::string_view directory);

// Whether the row of `section` shows another lap time or driver's name from
// `is` than from `was`, the same track's file as it was read before.
bool rowChanged(const TrackRecordFile& was, const TrackRecordFile& is, const ReportSection& section);

// The rows whose lap time or driver's name, as the report takes them, differ.
ReportRowSet changedRows(const RecordSnapshot& before, const RecordSnapshot& after);

// The snapshot's files, given to the report as the record files' reader gives
// them.
class SnapshotReader final : public RecordFileReader {
 public:
  explicit SnapshotReader(const RecordSnapshot& snapshot) : snapshot_(snapshot) {}
  TrackRecordFile readTrackRecordFile(std::string_view directory, const platform::StopCheck& stopCheck) override;
  void closeTrackRecordFile() override {}

 private:
  const RecordSnapshot& snapshot_;
};

}  // namespace torvelin
