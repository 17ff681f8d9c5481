#pragma once
// The records as the game's files hold them now: every row of the report,
// read as the report reads it, without the report's screen or log.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "records/track_record_file.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

struct CurrentRecord {
  SectionKind section;
  int position;  // 1 to 16
  const TrackEntry* track;
  std::string driver;   // cleaned as in the report, trimmed of the spaces around it
  std::string lapTime;  // the record file's text as read
  std::string mph;      // the speed as the report prints it: "-" for a negative one, then the digits
};

// A track whose record file cannot be read, or whose lap time gives no
// speed, with the failure's message.
class TrackRecordsFailure : public std::exception {
 public:
  TrackRecordsFailure(const TrackEntry& track, std::string_view message) noexcept
      : track_(&track), message_(message) {}
  const char* what() const noexcept override { return message_.data(); }
  const TrackEntry& track() const noexcept { return *track_; }
  std::string_view message() const noexcept { return message_; }

 private:
  const TrackEntry* track_;
  std::string_view message_;  // one of the fixed message texts
};

// The 48 rows in report order: the sections in turn, the tracks 1 to 16 in
// each. Reads each track's file once. Throws TrackRecordsFailure.
std::vector<CurrentRecord> readCurrentRecords(RecordFileReader& records);

}  // namespace torvelin
