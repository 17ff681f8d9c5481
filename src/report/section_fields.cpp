#include "report/section_fields.h"

namespace torvelin {
namespace {

// The field of the record file's line `number`, counted from 1.
std::string fieldOfLine(const TrackRecordFile& file, int number) {
  return fieldValue(file.lines[static_cast<std::size_t>(number - 1)]);
}

}  // namespace

std::string sectionLapTime(const TrackRecordFile& file, const ReportSection& section) {
  return fieldOfLine(file, section.timeLine);
}

std::string sectionDriverName(const TrackRecordFile& file, const ReportSection& section) {
  return fieldOfLine(file, section.nameLine);
}

}  // namespace torvelin
