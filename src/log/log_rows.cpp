#include "log/log_rows.h"

namespace torvelin {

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

void LogRowReader::line(std::string_view text) {
  switch (waiting_) {
    case Waiting::nothing: break;
    case Waiting::row:
      if (const auto twoLines = parseRow(rememberedAt(waitingPlace_).line, text, trackAt(waitingPlace_))) {
        giveTwoLineRow(*twoLines);
        return;
      }
      giveWaitingRow();
      break;
    case Waiting::nameLine:
      waiting_ = Waiting::nothing;
      if (const auto twoLines = parseRow(heldName_, text, trackAt(waitingPlace_))) {
        giveTwoLineRow(*twoLines);
        return;
      }
      // No row: the report ends there. What looked like a long name may
      // open the next report, as a report cut short is followed by the
      // next one's asterisk line.
      grammar_.line(heldName_);
      break;
  }
  readAfresh(text);
}

void LogRowReader::overlongLine() {
  giveWhatWaits();
  grammar_.overlongLine();
}

void LogRowReader::end() {
  giveWhatWaits();
  grammar_.end();
}

void LogRowReader::giveWhatWaits() {
  if (waiting_ == Waiting::row) {
    giveWaitingRow();
  } else if (waiting_ == Waiting::nameLine) {
    waiting_ = Waiting::nothing;
    grammar_.line(heldName_);
  }
}

void LogRowReader::readAfresh(std::string_view text) {
  const std::optional<RowPlace> place = grammar_.rowExpected();
  if (!place) {
    grammar_.line(text);
    return;
  }
  if (place->position == 1) {
    rowsSoFar_.clear();
    rowsSoFarUsable_ = true;
  }
  RememberedRow& remembered = rememberedAt(*place);
  const bool unchanged = !remembered.line.empty() && remembered.line == text;
  if (!unchanged) {
    const std::optional<RowFields> fields = parseRow(text, trackAt(*place));
    if (!fields) {
      if (canBeNameLine(text)) {
        heldName_.assign(text);
        waiting_ = Waiting::nameLine;
        waitingPlace_ = *place;
      } else {
        grammar_.line(text);
      }
      return;
    }
    remembered.keep(text, *fields);
    // The section's rows as last kept no longer match what is remembered.
    repeatedRows_[place->section].clear();
  }
  keepForRepeats(text);
  waitOnRow(*place, unchanged);
}

void LogRowReader::waitOnRow(RowPlace place, bool unchanged) {
  waiting_ = Waiting::row;
  waitingPlace_ = place;
  waitingUnchanged_ = unchanged;
}

void LogRowReader::giveWaitingRow() {
  waiting_ = Waiting::nothing;
  giveRow(waitingPlace_, waitingUnchanged_);
  if (waitingPlace_.position == static_cast<int>(trackCount) && rowsSoFarUsable_) {
    repeatedRows_[waitingPlace_.section] = rowsSoFar_;
  }
}

void LogRowReader::giveRow(RowPlace place, bool unchanged) {
  if (unchanged && given_ == RowsGiven::changed) {
    grammar_.repeatedRow();
  } else {
    grammar_.row(rememberedAt(place).fields());
  }
}

void LogRowReader::giveTwoLineRow(const RowFields& fields) {
  waiting_ = Waiting::nothing;
  rowsSoFarUsable_ = false;
  grammar_.row(fields);
  // The place's row was another: its next one-line row is a change again.
  rememberedAt(waitingPlace_).line.clear();
  repeatedRows_[waitingPlace_.section].clear();
}

void LogRowReader::keepForRepeats(std::string_view text) {
  if (!rowsSoFarUsable_) return;
  rowsSoFar_ += text;
  rowsSoFar_ += "\r\n";
}

std::size_t LogRowReader::takeRepeatedRows(std::string_view ahead) {
  if (waiting_ != Waiting::nothing) return 0;
  const std::optional<RowPlace> place = grammar_.rowExpected();
  if (!place || place->position != 1) return 0;
  const std::string& rows = repeatedRows_[place->section];
  if (rows.empty() || !ahead.starts_with(rows)) return 0;
  rowsSoFarUsable_ = false;  // the kept rows stay as they are
  // Each row but the last is a line of its own: the next one is a row of
  // the next track.
  for (int position = 1; position < static_cast<int>(trackCount); ++position) giveRow({place->section, position}, true);
  waitOnRow({place->section, static_cast<int>(trackCount)}, true);
  return rows.size();
}

}  // namespace torvelin
