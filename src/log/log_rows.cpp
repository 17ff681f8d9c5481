#include "log/log_rows.h"

#include <utility>

namespace torvelin {
namespace {

// The start of the second line of a long name's row, and of an empty name's
// row: spaces up to the track's column.
constexpr std::string_view restIndent = "                      ";
// Bits 1 to 16 of a section's tracks given a row.
constexpr std::uint32_t allTracks = ((std::uint32_t{1} << trackCount) - 1) << 1;

}  // namespace

void LogRowReader::RememberedRow::keep(std::string_view text, const RowFields& fields) {
  line.assign(text);
  const auto offset = [&text](std::string_view part) { return static_cast<std::size_t>(part.data() - text.data()); };
  driverAt = fields.driver.empty() ? 0 : offset(fields.driver);
  driverLength = fields.driver.size();
  mphAt = offset(fields.mph);
  mphLength = fields.mph.size();
}

RowFields LogRowReader::RememberedRow::fields() const {
  const std::string_view text = line;
  return {text.substr(driverAt, driverLength), text.substr(mphAt, mphLength)};
}

void LogRowReader::line(std::string_view text, bool lineFeeds) {
  while (waiting_ != Waiting::nothing) {
    if (completesWaiting(text, lineFeeds)) return;
  }
  readAfresh(text, lineFeeds);
}

void LogRowReader::overlongLine(std::string_view tail) {
  while (waiting_ != Waiting::nothing) resolveWaiting();
  grammar_.overlongLine(tail);
  afterPassedOn();
}

void LogRowReader::end() {
  while (waiting_ != Waiting::nothing) resolveWaiting();
  grammar_.end();
}

void LogRowReader::syncSection(std::size_t section) {
  if (grammar_.sectionsBegun() == sectionSerial_) return;
  sectionSerial_ = grammar_.sectionsBegun();
  section_ = section;
  givenMask_ = 0;
  lastTrack_ = 0;
  lastLineWasRow_ = false;
  rowsSoFar_.clear();
  rowsSoFarUsable_ = grammar_.atSectionStart();
}

void LogRowReader::readAfresh(std::string_view text, bool lineFeeds) {
  const std::optional<std::size_t> section = grammar_.rowsSection();
  if (!section) {
    passOn(text, lineFeeds);
    return;
  }
  syncSection(*section);
  // Most rows are the row the writer writes next, as it was the last time.
  const int next = nextInOrder();
  if (next <= static_cast<int>(trackCount)) {
    const RememberedRow& remembered = rememberedAt(section_, next);
    if (!remembered.line.empty() && remembered.line == text) {
      waitOnRow(next, true, text, {}, lineFeeds);
      return;
    }
  }
  if (const std::optional<TrackRow> row = parseRowOfAnyTrack(text)) {
    const RememberedRow& remembered = rememberedAt(section_, row->position);
    const bool unchanged = row->position != next && !remembered.line.empty() && remembered.line == text;
    waitOnRow(row->position, unchanged, text, row->fields, lineFeeds);
    return;
  }
  // A line that is no row may be a long name: it waits for the line after
  // it, which shows whether it was one (see completesWaiting). A section
  // that has all its rows takes no more but the last one's again.
  if (text.size() > restIndent.size() && givenMask_ != allTracks) {
    waiting_ = Waiting::nameLine;
    waitingUnchanged_ = false;
    waitingLineFeeds_ = lineFeeds;
    waitingLine_.line.assign(text);
    return;
  }
  passOn(text, lineFeeds);
}

void LogRowReader::waitOnRow(int position, bool unchanged, std::string_view text, const RowFields& fields,
                             bool lineFeeds) {
  waiting_ = Waiting::row;
  waitingPosition_ = position;
  waitingUnchanged_ = unchanged;
  waitingLineFeeds_ = lineFeeds;
  if (!unchanged) waitingLine_.keep(text, fields);
}

std::string_view LogRowReader::waitingText() const {
  if (waitingUnchanged_) {
    return remembered_[reportRowIndex(section_, waitingPosition_)].line;
  }
  return waitingLine_.line;
}

// Whether `text` is the rest of the row waiting, which it then gives.
bool LogRowReader::completesWaiting(std::string_view text, bool lineFeeds) {
  std::optional<TrackRow> rest;
  if (!lineFeeds && text.starts_with(restIndent)) {
    rest = parseRowOfAnyTrack(text);
    if (rest && !rest->restOfRow) rest.reset();
  }
  if (rest && takes(rest->position)) {
    const bool twoLines = waiting_ == Waiting::nameLine
                              ? canBeNameLine(waitingText())
                              : rest->position == nextInOrder() || waitingPosition_ >= rest->position;
    if (twoLines) {
      waiting_ = Waiting::nothing;
      giveTwoLineRow(rest->position, {trimmedName(waitingText()), rest->fields.mph});
      return true;
    }
  }
  resolveWaiting();
  return false;
}

// The line waiting, without a line after it that completes it: a row the
// section takes is given, anything else passed on.
void LogRowReader::resolveWaiting() {
  const Waiting waiting = waiting_;
  waiting_ = Waiting::nothing;
  if (waiting == Waiting::row && takes(waitingPosition_)) {
    giveRow(waitingPosition_, waitingUnchanged_);
    return;
  }
  if (!waitingLineFeeds_) {
    passingOn_.assign(waitingText());  // the grammar alone reads it
    passOn(passingOn_, false);
    return;
  }
  const std::string text(waitingText());  // its pieces may read other rows into its place
  passOn(text, true);
}

void LogRowReader::giveRow(int position, bool unchanged) {
  RememberedRow& remembered = rememberedAt(section_, position);
  if (!unchanged) {
    std::swap(remembered, waitingLine_);
    // The section's rows as last kept no longer match what is remembered.
    repeatedRows_[section_].clear();
  }
  if (rowsSoFarUsable_) {
    if (position == nextInOrder()) {
      rowsSoFar_ += remembered.line;
      rowsSoFar_ += "\r\n";
    } else {
      rowsSoFarUsable_ = false;
    }
  }
  if (unchanged && given_ == RowsGiven::changed) {
    grammar_.rowsTaken();
  } else {
    grammar_.row(position, remembered.fields());
  }
  rowGiven(position);
  if (position == static_cast<int>(trackCount) && rowsSoFarUsable_) repeatedRows_[section_] = rowsSoFar_;
}

void LogRowReader::giveTwoLineRow(int position, const RowFields& fields) {
  rowsSoFarUsable_ = false;
  grammar_.row(position, fields);
  // The place's row was another: its next one-line row is a change again.
  rememberedAt(section_, position).line.clear();
  repeatedRows_[section_].clear();
  rowGiven(position);
}

void LogRowReader::rowGiven(int position) {
  givenMask_ |= bit(position);
  lastTrack_ = position;
  lastLineWasRow_ = true;
}

void LogRowReader::passOn(std::string_view text, bool lineFeeds) {
  if (!lineFeeds) {
    grammar_.line(text);
    afterPassedOn();
    return;
  }
  // No row reads whole across the line feeds: each piece is a line.
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\n', at);
    line(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
}

void LogRowReader::afterPassedOn() {
  lastLineWasRow_ = false;
  // The blank line after a section's header leaves its rows a block still.
  if (!grammar_.atSectionStart()) rowsSoFarUsable_ = false;
}

std::size_t LogRowReader::takeRepeatedRows(std::string_view ahead) {
  if (waiting_ != Waiting::nothing || !grammar_.atSectionStart()) return 0;
  const std::optional<std::size_t> section = grammar_.rowsSection();
  if (!section) return 0;
  const std::string& rows = repeatedRows_[*section];
  if (rows.empty() || !ahead.starts_with(rows)) return 0;
  syncSection(*section);
  rowsSoFarUsable_ = false;  // the kept rows stay as they are
  // Each row but the last is a line of its own: the next one is a row of
  // the next track.
  constexpr int last = static_cast<int>(trackCount);
  if (given_ == RowsGiven::all) {
    for (int position = 1; position < last; ++position) grammar_.row(position, rememberedAt(section_, position).fields());
  } else {
    grammar_.rowsTaken();
  }
  givenMask_ = allTracks & ~bit(last);
  lastTrack_ = last - 1;
  lastLineWasRow_ = true;
  waitOnRow(last, true, {}, {}, false);
  return rows.size();
}

}  // namespace torvelin
