#include "log/log_rows.h"

#include <algorithm>
#include <utility>

#include "screen/cp437.h"

namespace torvelin {
namespace {

// The start of the second line of a long name's row, and of an empty name's
// row: spaces up to the track's column.
constexpr std::string_view restIndent = "                      ";
// Bits 1 to 16 of a section's tracks given a row.
constexpr std::uint32_t allTracks = ((std::uint32_t{1} << trackCount) - 1) << 1;

// A one-line row as the writer laid it out, or with the blanks an editor
// left after it.
std::optional<TrackRow> readRow(std::string_view text) {
  if (std::optional<TrackRow> row = parseRowOfAnyTrack(text)) return row;
  if (text.empty() || !isTrailingBlank(text.back())) return std::nullopt;
  return parseRowOfAnyTrack(withoutTrailingBlanks(text));
}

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
  fromBlock_ = false;
  section_ = section;
  givenMask_ = 0;
  lastTrack_ = 0;
  lastLineWasRow_ = false;
  rowsSoFar_.clear();
  rowsSoFarUsable_ = grammar_.atSectionStart();
}

void LogRowReader::readAfresh(std::string_view text, bool lineFeeds) {
  std::optional<std::size_t> section = grammar_.rowsSection();
  if (section) syncSection(*section);
  // The first track's row where a section's header is missing begins that
  // section, when the section under way has that track's row already.
  if (grammar_.headerlessSection() && (!section || (givenMask_ & bit(1)) != 0)) {
    if (const std::optional<TrackRow> row = readRow(text); row && row->position == 1) {
      grammar_.beginHeaderlessSection();
      section = grammar_.rowsSection();
    }
  }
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
  std::optional<TrackRow> row = readRow(text);
  // A log an editor saved in UTF-8: the name's characters, not its bytes,
  // line the row's columns up.
  if (!row && (text.ends_with("mph") || (!text.empty() && isTrailingBlank(text.back()))) &&
      withoutTrailingBlanks(text).ends_with("mph")) {
    if (std::optional<std::string> saved = cp437FromSavedUtf8(text)) {
      savedLine_ = std::move(*saved);
      row = readRow(savedLine_);
      if (row) text = savedLine_;
    }
  }
  if (row) {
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
  if (lineFeeds) {
    const std::string pieces(text);  // each piece is read afresh, its own UTF-8 too
    passOn(pieces, true);
    return;
  }
  passOn(text, false);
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
    rest = readRow(text);
    if (rest && !rest->restOfRow) rest.reset();
  }
  if (rest && takes(rest->position)) {
    const bool twoLines = waiting_ == Waiting::nameLine
                              ? canBeNameLine(waitingText())
                              : rest->position == nextInOrder() || waitingPosition_ >= rest->position;
    if (twoLines) {
      waiting_ = Waiting::nothing;
      // A long name an editor saved in UTF-8 is still long in letters.
      std::string_view name = trimmedName(waitingText());
      if (std::optional<std::string> saved = cp437FromSavedUtf8(name); saved && canBeNameLine(*saved)) {
        savedLine_ = std::move(*saved);
        name = savedLine_;
      }
      giveTwoLineRow(rest->position, {name, rest->fields.mph});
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
  if (waiting == Waiting::row) {
    // Another row of a track the section has: the grammar judges the two.
    if (waitingUnchanged_ && given_ == RowsGiven::changed) {
      grammar_.rowTaken(waitingPosition_);
    } else {
      grammar_.row(waitingPosition_, waitingUnchanged_ ? rememberedAt(section_, waitingPosition_).fields()
                                                       : waitingLine_.fields());
    }
    lastLineWasRow_ = false;
    rowsSoFarUsable_ = false;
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
  // A row again at a place the section has given: the grammar's view of the
  // one before is taken over by its own copy.
  if ((givenMask_ & bit(position)) != 0) grammar_.keepOwnCopy(position);
  if (!unchanged) {
    std::swap(remembered, waitingLine_);
    // The section's rows as last kept no longer match what is remembered,
    // but where this is the last row of a block given whole.
    if (!(fromBlock_ && position == static_cast<int>(trackCount))) blockIsCurrent_[section_] = false;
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
    grammar_.rowTaken(position);
  } else {
    // The place's row stays as it is until the place's next row.
    grammar_.rowKept(position, remembered.fields());
  }
  rowGiven(position);
  if (position == static_cast<int>(trackCount) && rowsSoFarUsable_) keepBlock();
}

// The section's sixteen rows just given, each a line of its own in order:
// the latest of its blocks.
void LogRowReader::keepBlock() {
  std::array<SectionRows, 2>& blocks = blocks_[section_];
  std::uint8_t& latest = latestBlock_[section_];
  if (blocks[latest].bytes != rowsSoFar_) {
    latest ^= 1;
    SectionRows& block = blocks[latest];
    if (block.bytes != rowsSoFar_) {
      block.bytes = rowsSoFar_;
      for (int position = 1; position <= static_cast<int>(trackCount); ++position) {
        block.rows[static_cast<std::size_t>(position - 1)] = rememberedAt(section_, position);
      }
    }
  }
  blockIsCurrent_[section_] = true;
}

void LogRowReader::giveTwoLineRow(int position, const RowFields& fields) {
  rowsSoFarUsable_ = false;
  if ((givenMask_ & bit(position)) != 0) grammar_.keepOwnCopy(position);
  grammar_.row(position, fields);
  // The place's row was another: its next one-line row is a change again.
  rememberedAt(section_, position).line.clear();
  blockIsCurrent_[section_] = false;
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
    line(withoutLineEnd(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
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
  std::array<SectionRows, 2>& blocks = blocks_[*section];
  // The latest first: a log that repeats one report matches it.
  const auto matches = [ahead](const SectionRows& rows) { return !rows.bytes.empty() && ahead.starts_with(rows.bytes); };
  auto block = blocks.begin() + latestBlock_[*section];
  if (!matches(*block)) {
    block = blocks.begin() + (latestBlock_[*section] ^ 1);
    if (!matches(*block)) return 0;
  }
  syncSection(*section);
  rowsSoFarUsable_ = false;  // the kept rows stay as they are
  constexpr int last = static_cast<int>(trackCount);
  // The rows as remembered at their places, or the section's other block,
  // whose rows are changes: they become the places' rows, the last as it
  // is given.
  std::uint8_t& latest = latestBlock_[section_];
  const auto found = static_cast<std::uint8_t>(block - blocks.begin());
  const bool unchanged = found == latest && blockIsCurrent_[section_];
  if (!unchanged) {
    latest = found;
    for (int position = 1; position < last; ++position) {
      rememberedAt(section_, position) = block->rows[static_cast<std::size_t>(position - 1)];
    }
    fromBlock_ = true;
  }
  // Each row but the last is a line of its own: the next one is a row of
  // the next track.
  if (given_ == RowsGiven::all || !unchanged) {
    for (int position = 1; position < last; ++position) {
      grammar_.rowKept(position, rememberedAt(section_, position).fields());
    }
  } else {
    grammar_.rowsTaken(last - 1);
  }
  givenMask_ = allTracks & ~bit(last);
  lastTrack_ = last - 1;
  lastLineWasRow_ = true;
  if (unchanged) {
    waitOnRow(last, true, {}, {}, false);
  } else {
    const RememberedRow& lastRow = block->rows[static_cast<std::size_t>(last - 1)];
    waitOnRow(last, false, lastRow.line, lastRow.fields(), false);
  }
  return block->bytes.size();
}

}  // namespace torvelin
