#include "data/record_history.h"

namespace torvelin {

void HistoryBuilder::reportBegins(std::string_view date, std::string_view time) {
  if (history_.firstDate.empty()) {
    history_.firstDate = isoDate(date);
    history_.firstTime = time;
  }
  latestDate_ = date;
  latestTime_ = time;
}

LoggedRowSink HistoryBuilder::sink() {
  return {[this](const LoggedRow& row) { add(row); },
          [this](std::string_view date, std::string_view time) { reportBegins(date, time); }};
}

RecordHistory HistoryBuilder::finish(std::uint64_t skippedLines) {
  if (!latestDate_.empty()) {
    history_.latestDate = isoDate(latestDate_);
    history_.latestTime = latestTime_;
  }
  history_.skippedLines = skippedLines;
  return std::move(history_);
}

void HistoryBuilder::add(const LoggedRow& row) {
  std::vector<HistoryEntry>& track =
      history_.entries[static_cast<std::size_t>(row.section)][static_cast<std::size_t>(row.position - 1)];
  if (!track.empty() && track.back().driver == row.driver && track.back().mph == row.mph) return;
  if (changes_ == changeLimit_) {
    throw HistoryTooLong("more than " + std::to_string(changeLimit_) + " record changes, too many to list");
  }
  ++changes_;
  track.push_back({isoDate(row.date), std::string(row.time), std::string(row.driver), std::string(row.mph)});
}

RecordHistory readRecordHistory(platform::FileSystem& files) {
  HistoryBuilder builder;
  const LogReading reading = readReportLog(files, builder.sink(), RowsGiven::changed);
  return builder.finish(reading.skippedLines);
}

std::string_view trackName(const TrackEntry& track) {
  const std::string_view name = track.displayName;
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string isoDate(std::string_view logDate) {
  std::string date(logDate.substr(6, 4));
  date += '-';
  date += logDate.substr(0, 2);
  date += '-';
  date += logDate.substr(3, 2);
  return date;
}

}  // namespace torvelin
