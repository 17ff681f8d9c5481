#pragma once
// The progression of every record in the log: for each section and track the
// first row read, then each later row that differs from the one before it,
// in another driver or another speed, in the log's order.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/log_reader.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {

// One change as the history gives it.
struct HistoryEntry {
  // YYYY-MM-DD and HH:MM:SS as the log writes it, of the change's own
  // section; both empty for an undated change (its header missing or no date).
  std::string date;
  std::string time;
  std::string_view driver;
  std::string_view mph;
};

// Picks out of the rows, as the log gives them, the first row of each
// section and track and each that differs from the one before it there.
// Holds only the last row of each place.
class ChangedRows {
 public:
  // Whether `row` is such a change; it is the last row of its place then.
  bool isChange(const LoggedRow& row);

 private:
  struct Last {
    bool seen = false;
    std::string driver, mph;
  };
  std::array<Last, reportSections.size() * trackCount> last_;
};

struct RecordHistory;

// The changes of one section and track, oldest first.
class TrackHistory {
 public:
  class Iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = HistoryEntry;
    HistoryEntry operator*() const { return track_->operator[](index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator&) const = default;

   private:
    friend class TrackHistory;
    Iterator(const TrackHistory* track, std::size_t index) : track_(track), index_(index) {}
    const TrackHistory* track_;
    std::size_t index_;
  };

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  HistoryEntry operator[](std::size_t index) const;
  HistoryEntry back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  friend struct RecordHistory;
  TrackHistory(const RecordHistory& history, std::size_t place) : history_(&history), place_(place) {}
  const RecordHistory* history_;
  std::size_t place_;
};

// The changes of every section and track, held compactly: each change is
// three numbers (its dated header, driver and speed), and each header's
// date and time, each name and each speed is held once, however many
// changes share it.
struct RecordHistory {
 public:
  TrackHistory entries(std::size_t section, std::size_t track) const {
    return {*this, reportRowIndex(section, static_cast<int>(track) + 1)};
  }
  std::size_t changeCount() const;

  std::uint64_t skippedLines = 0;

 private:
  friend class TrackHistory;
  friend class HistoryBuilder;

  struct Change {
    std::uint32_t stamp, driver, mph;
  };
  // A header's date as YYYYMMDD and time as HHMMSS; date 0 for undated.
  struct Stamp {
    std::uint32_t date, time;
  };

  std::array<std::deque<Change>, reportSections.size() * trackCount> changes_;
  std::vector<Stamp> stamps_;
  std::deque<std::string> texts_;
};

// The most names, speeds and dated headers a history tells apart: far more
// than the memory of any machine holds the changes of.
inline constexpr std::uint64_t historyTextLimit = 0xFFFF'FFFF;

// A log with more than a history tells apart.
class HistoryTooLong : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes the log's rows in the order they were written: all of them, or
// only those that changed (RowsGiven::changed), to the same history.
class HistoryBuilder {
 public:
  explicit HistoryBuilder(std::uint64_t textLimit = historyTextLimit) : textLimit_(textLimit) {}
  // Throws HistoryTooLong where the row's texts or header are one more
  // than the limit.
  void add(const LoggedRow& row);
  // The builder as the log reader's sink.
  LoggedRowSink sink();
  // The history, with the lines the reader skipped.
  RecordHistory finish(std::uint64_t skippedLines);

 private:
  std::uint32_t textId(std::string_view text);
  std::uint32_t newId(std::size_t count) const;

  RecordHistory history_;
  ChangedRows changed_;
  std::unordered_map<std::string_view, std::uint32_t> textIds_;  // views into history_.texts_
  std::uint64_t textLimit_;
};

// Reads the whole log in the current directory. Throws platform::SystemError
// and HistoryTooLong.
RecordHistory readRecordHistory(platform::FileSystem& files);

// The track's name without its padding.
std::string_view trackName(const TrackEntry& track);
// Each track's of the table, in its order.
const std::array<std::string_view, trackCount>& trackNames();

// MM-DD-YYYY as YYYY-MM-DD; empty stays empty (undated).
std::string isoDate(std::string_view logDate);

// The same without a string of its own, for every row of a long log.
class IsoDate {
 public:
  explicit IsoDate(std::string_view logDate) : length_(logDate.empty() ? 0 : 10) {
    if (length_ == 0) return;
    const char digits[10] = {logDate[6], logDate[7], logDate[8], logDate[9], '-',
                             logDate[0], logDate[1], '-',        logDate[3], logDate[4]};
    std::copy_n(digits, 10, text_);
  }
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[10] = {};
  std::size_t length_;
};

}  // namespace torvelin
