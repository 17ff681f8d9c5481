#pragma once
// The progression of every record in the log: for each section and track the
// row of the first report, then each later report's row where it differs,
// in another driver or another speed.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_reader.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

struct HistoryEntry {
  std::string date;  // YYYY-MM-DD
  std::string time;  // HH:MM:SS as the log writes it
  std::string driver;
  std::string mph;
};

struct RecordHistory {
  // [section][track position - 1], each oldest first.
  std::array<std::array<std::vector<HistoryEntry>, trackCount>, reportSections.size()> entries;
  std::uint64_t skippedLines = 0;
  // The date (YYYY-MM-DD) and time of the first and the latest report read.
  std::string firstDate, firstTime, latestDate, latestTime;
};

// The most changes a history holds. The listing is grouped by track while
// the log is in time order, so the changes are held until the end: this
// keeps the memory bounded on any log (about 150 MB at the most), far above
// what years of a player's runs make.
inline constexpr std::size_t historyChangeLimit = 1'000'000;

// A log with more changes than a history holds.
class HistoryTooLong : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes the log's rows in the order they were written: all of them, or
// only those that changed (RowsGiven::changed), to the same history.
class HistoryBuilder {
 public:
  explicit HistoryBuilder(std::size_t changeLimit = historyChangeLimit) : changeLimit_(changeLimit) {}
  // Throws HistoryTooLong where the row is one change more than the limit.
  void add(const LoggedRow& row);
  void reportBegins(std::string_view date, std::string_view time);
  // The builder as the log reader's sink.
  LoggedRowSink sink();
  // The history, with the lines the reader skipped.
  RecordHistory finish(std::uint64_t skippedLines);

 private:
  RecordHistory history_;
  std::string latestDate_, latestTime_;  // as the log writes them
  std::size_t changeLimit_;
  std::size_t changes_ = 0;
};

// Reads the whole log in the current directory. Throws platform::SystemError
// and HistoryTooLong.
RecordHistory readRecordHistory(platform::FileSystem& files);

// The track's name without its padding.
std::string_view trackName(const TrackEntry& track);

// MM-DD-YYYY as YYYY-MM-DD.
std::string isoDate(std::string_view logDate);

}  // namespace torvelin
