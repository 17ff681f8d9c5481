/*
 * Turns the log's rows into a compact history of changes and back into text on demand. Rows reach
 * HistoryBuilder::add through its sink; ChangedRows drops the repeats, and what is left is filed
 * by place as three numbers that point into shared stamps and texts. TrackHistory reads those
 * numbers back as a HistoryEntry. Its driver and mph are views into the history's own texts, so
 * the RecordHistory must stay where it is and outlive both the TrackHistory and its entries.
 * finish comes last, since it moves the history out of the builder.
 */
#include "data/record_history.h"

namespace torvelin {
namespace {

// The row's position goes in as it is, while RecordHistory::entries adds 1 to its track index:
// positions count from 1.
std::size_t placeOf(const LoggedRow& row) {
  return reportRowIndex(static_cast<std::size_t>(row.section), row.position);
}

// Nothing is checked here: the caller passes decimal digits alone. "07" gives 7, and no digits
// give 0.
std::uint32_t number(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

// `value`'s last `count` decimal digits.
void appendDigits(std::string& out, std::uint32_t value, int count) {
  // Ten digits hold the largest 32-bit value, so `count` must not pass 10.
  char digits[10];
  for (int at = count - 1; at >= 0; --at) {
    digits[at] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<std::size_t>(count));
}

}  // namespace

bool ChangedRows::isChange(const LoggedRow& row) {
  Last& last = last_[placeOf(row)];
  // Without `seen`, a first row with an empty driver and speed would equal the blank Last and be
  // lost.
  if (last.seen && last.driver == row.driver && last.mph == row.mph) return false;
  last.seen = true;
  last.driver.assign(row.driver);
  last.mph.assign(row.mph);
  return true;
}

std::size_t TrackHistory::size() const { return history_->changes_[place_].size(); }

HistoryEntry TrackHistory::operator[](std::size_t index) const {
  const RecordHistory::Change& change = history_->changes_[place_][index];
  const RecordHistory::Stamp stamp = history_->stamps_[change.stamp];
  HistoryEntry entry{{}, {}, history_->texts_[change.driver], history_->texts_[change.mph]};
  // Date 0 marks an undated change, and its time stays empty too.
  if (stamp.date == 0) return entry;
  // appendDigits keeps the last digits, so the division alone picks the part: 20240315 / 100 is
  // 202403, whose last two digits are the month, 03.
  appendDigits(entry.date, stamp.date / 10000, 4);
  entry.date += '-';
  appendDigits(entry.date, stamp.date / 100, 2);
  entry.date += '-';
  appendDigits(entry.date, stamp.date, 2);
  appendDigits(entry.time, stamp.time / 10000, 2);
  entry.time += ':';
  appendDigits(entry.time, stamp.time / 100, 2);
  entry.time += ':';
  appendDigits(entry.time, stamp.time, 2);
  return entry;
}

std::size_t RecordHistory::changeCount() const {
  std::size_t count = 0;
  for (const auto& place : changes_) count += place.size();
  return count;
}

LoggedRowSink HistoryBuilder::sink() {
  return {[this](const LoggedRow& row) { add(row); }};
}

RecordHistory HistoryBuilder::finish(std::uint64_t skippedLines) {
  history_.skippedLines = skippedLines;
  // The keys are views into the texts about to leave with the history, so they go first.
  textIds_.clear();
  return std::move(history_);
}

std::uint32_t HistoryBuilder::newId(std::size_t count) const {
  // `count` is the size before the addition, so with a limit of 2 the ids 0 and 1 are given and
  // the third text throws.
  if (count >= textLimit_) {
    throw HistoryTooLong("more than " + std::to_string(textLimit_) +
                         " different names, speeds or report times, too many to list");
  }
  return static_cast<std::uint32_t>(count);
}

std::uint32_t HistoryBuilder::textId(std::string_view text) {
  if (const auto found = textIds_.find(text); found != textIds_.end()) return found->second;
  const std::uint32_t id = newId(history_.texts_.size());
  // The key must view the kept string, not the caller's `text`. A deque leaves its strings in
  // place as it grows, so earlier keys stay valid.
  const std::string& kept = history_.texts_.emplace_back(text);
  textIds_.emplace(kept, id);
  return id;
}

void HistoryBuilder::add(const LoggedRow& row) {
  if (!changed_.isChange(row)) return;
  // The stamp of the row's header, kept with the first change it dates.
  const RecordHistory::Stamp stamp =
      row.date.empty()
          ? RecordHistory::Stamp{0, 0}
          : RecordHistory::Stamp{number(row.date.substr(6, 4)) * 10000 + number(row.date.substr(0, 2)) * 100 +
                                     number(row.date.substr(3, 2)),
                                 number(row.time.substr(0, 2)) * 10000 + number(row.time.substr(3, 2)) * 100 +
                                     number(row.time.substr(6, 2))};
  std::vector<RecordHistory::Stamp>& stamps = history_.stamps_;
  // Compared with the last stamp alone, which is enough for neighbouring rows of one header.
  if (stamps.empty() || stamps.back().date != stamp.date || stamps.back().time != stamp.time) {
    // Called for its limit check; the id itself is worked out below.
    newId(stamps.size());
    stamps.push_back(stamp);
  }
  const auto stampId = static_cast<std::uint32_t>(stamps.size() - 1);
  history_.changes_[placeOf(row)].push_back({stampId, textId(row.driver), textId(row.mph)});
}

RecordHistory readRecordHistory(platform::FileSystem& files) {
  HistoryBuilder builder;
  const LogReading reading = readReportLog(files, builder.sink(), RowsGiven::changed);
  return builder.finish(reading.skippedLines);
}

const std::array<std::string_view, trackCount>& trackNames() {
  // Every row of a history is written with its track's name.
  static const std::array<std::string_view, trackCount> names = [] {
    std::array<std::string_view, trackCount> trimmed;
    for (std::size_t t = 0; t < trackCount; ++t) {
      const std::string_view name = trackTable()[t].displayName;
      // For a name of spaces alone, npos + 1 is 0 and the result is empty.
      trimmed[t] = name.substr(0, name.find_last_not_of(' ') + 1);
    }
    return trimmed;
  }();
  return names;
}

std::string_view trackName(const TrackEntry& track) {
  // An entry of the table is known by its address, which gives its index.
  const auto place = static_cast<std::size_t>(&track - trackTable().data());
  if (place < trackCount) return trackNames()[place];
  const std::string_view name = track.displayName;
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// The view points into the temporary IsoDate, so it is copied before that ends.
std::string isoDate(std::string_view logDate) { return std::string(IsoDate(logDate).text()); }

}  // namespace torvelin
