#include "log/log_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "log/report_log.h"
#include "platform/system_error.h"
#include "report/report_row_layout.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

constexpr char endOfFileMark = 26;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                     text.begin() + static_cast<std::ptrdiff_t>(from + count), isDigit);
}

int twoDigits(std::string_view text, std::size_t from) {
  return (text[from] - '0') * 10 + (text[from + 1] - '0');
}

// MM-DD-YYYY HH:MM:SS as the report's clock texts write it; the hours run to
// 24:00:00, the last half second of a day.
bool isDateAndTime(std::string_view text) {
  if (text.size() != 19 || text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  if (!digitsAt(text, 0, 2) || !digitsAt(text, 3, 2) || !digitsAt(text, 6, 4) || !digitsAt(text, 11, 2) ||
      !digitsAt(text, 14, 2) || !digitsAt(text, 17, 2)) {
    return false;
  }
  const int month = twoDigits(text, 0), day = twoDigits(text, 3);
  const int hour = twoDigits(text, 11), minute = twoDigits(text, 14), second = twoDigits(text, 17);
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (minute > 59 || second > 59) return false;
  return hour < 24 || (hour == 24 && minute == 0 && second == 0);
}

std::string_view headerDateAndTime(std::string_view line, const ReportSection& section) {
  if (!line.starts_with(section.headerText)) return {};
  const std::string_view rest = line.substr(section.headerText.size());
  return isDateAndTime(rest) ? rest : std::string_view{};
}

bool isFirstHeader(std::string_view line) { return !headerDateAndTime(line, reportSections[0]).empty(); }

// A banner line: a text of L characters after 33 - L/2 spaces.
bool isBannerLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t length = line.size() - first;
  return length <= 66 && first == 33 - length / 2;
}

}  // namespace

void LogReportParser::line(std::string_view text) {
  if (expect_ != Expect::reportStart && continueReport(text)) return;
  if (holdsName_) {
    // What looked like a long name may open the next report: a report cut
    // short is followed by the next one's asterisk line.
    const std::string held = std::move(heldName_);
    holdsName_ = false;
    held_ = 0;
    lookAfresh(held);
    if (expect_ != Expect::reportStart && continueReport(text)) return;
  }
  lookAfresh(text);
}

void LogReportParser::end() {
  dropHeld();
  expect_ = Expect::reportStart;
}

void LogReportParser::overlongLine() {
  dropHeld();
  expect_ = Expect::reportStart;
  ++skipped_;
}

void LogReportParser::dropHeld() {
  skipped_ += held_;
  held_ = 0;
  holdsName_ = false;
}

// Outside a report: only an asterisk line can open one. The line may carry
// text before it that had no line end of its own, such as what is left of
// a line cut at an end-of-file mark.
void LogReportParser::lookAfresh(std::string_view text) {
  dropHeld();
  if (text.ends_with(asteriskLine)) {
    expect_ = Expect::firstHeader;
    held_ = 1;
    return;
  }
  expect_ = Expect::reportStart;
  ++skipped_;
}

// True when `text` continues the report under way.
bool LogReportParser::continueReport(std::string_view text) {
  const ReportSection& section = reportSections[static_cast<std::size_t>(section_)];
  switch (expect_) {
    case Expect::reportStart: return false;
    case Expect::firstHeader: {
      const std::string_view stamp = headerDateAndTime(text, reportSections[0]);
      if (stamp.empty()) return false;
      date_.assign(stamp.substr(0, 10));
      time_.assign(stamp.substr(11));
      sink_.reportBegins(date_, time_);
      held_ = 0;
      section_ = 0;
      expect_ = Expect::blankAfterHeader;
      return true;
    }
    case Expect::sectionHeader: {
      const bool matches =
          section.showsDateTime ? !headerDateAndTime(text, section).empty() : text == section.headerText;
      if (!matches) return false;
      held_ = 0;
      expect_ = Expect::blankAfterHeader;
      return true;
    }
    case Expect::blankAfterHeader:
      if (!text.empty()) return false;
      position_ = 1;
      expect_ = Expect::row;
      rowsSoFar_.clear();
      rowsSoFarUsable_ = true;
      return true;
    case Expect::row: return takeRow(text);
    case Expect::sectionEnd:
      if (section_ + 1 < static_cast<int>(reportSections.size())) {
        if (text != reportSections[static_cast<std::size_t>(section_) + 1].separatorLine) return false;
        ++section_;
        held_ = 1;  // a dash line alone is no report's
        expect_ = Expect::sectionHeader;
        return true;
      }
      if (text != asteriskLine) return false;
      bannerLine_ = 0;
      expect_ = Expect::banner;
      return true;
    case Expect::banner:
      // A report whose closing blocks could not be written is followed
      // straight by the next one's asterisk line.
      if (bannerLine_ == 0 && isFirstHeader(text)) {
        expect_ = Expect::firstHeader;
        return continueReport(text);
      }
      if (!isBannerLine(text)) return false;
      if (++bannerLine_ == static_cast<int>(bannerLines.size())) expect_ = Expect::blankAfterBanner;
      return true;
    case Expect::blankAfterBanner:
      if (!text.empty()) return false;
      expect_ = Expect::reportStart;
      return true;
  }
  return false;
}

// A row of the track expected next: on one line, or a long name's line and
// then 22 spaces and the rest.
bool LogReportParser::takeRow(std::string_view text) {
  RememberedRow& remembered = rememberedRow();
  if (!holdsName_ && !remembered.line.empty() && remembered.line == text) {
    const std::string_view line = remembered.line;
    keepForRepeats(text);
    give(line.substr(remembered.driverAt, remembered.driverLength), line.substr(remembered.mphAt, remembered.mphLength),
         false);
    return true;
  }
  const TrackEntry& track = trackTable()[static_cast<std::size_t>(position_ - 1)];
  if (holdsName_) {
    const std::optional<RowFields> fields = parseRow(heldName_, text, track);
    if (!fields) return false;
    held_ = 0;
    holdsName_ = false;
    rowsSoFarUsable_ = false;
    // The row before was another: the next one-line row is a change again.
    remembered.line.clear();
    repeatedRows_[static_cast<std::size_t>(section_)].clear();
    give(fields->driver, fields->mph, true);
    return true;
  }
  if (const std::optional<RowFields> fields = parseRow(text, track)) {
    remembered.line.assign(text);
    const auto offset = [&text](std::string_view part) { return static_cast<std::size_t>(part.data() - text.data()); };
    remembered.driverAt = fields->driver.empty() ? 0 : offset(fields->driver);
    remembered.driverLength = fields->driver.size();
    remembered.mphAt = offset(fields->mph);
    remembered.mphLength = fields->mph.size();
    // The section's rows as last kept no longer match what is remembered.
    repeatedRows_[static_cast<std::size_t>(section_)].clear();
    keepForRepeats(text);
    give(fields->driver, fields->mph, true);
    return true;
  }
  if (!canBeNameLine(text)) return false;
  heldName_.assign(text);
  holdsName_ = true;
  held_ = 1;
  return true;
}

void LogReportParser::keepForRepeats(std::string_view text) {
  if (!rowsSoFarUsable_) return;
  rowsSoFar_ += text;
  rowsSoFar_ += "\r\n";
}

void LogReportParser::give(std::string_view driver, std::string_view mph, bool changed) {
  if (changed || given_ == RowsGiven::all) {
    sink_.row(LoggedRow{date_, time_, reportSections[static_cast<std::size_t>(section_)].kind, position_, driver, mph});
  }
  if (++position_ <= static_cast<int>(trackCount)) return;
  expect_ = Expect::sectionEnd;
  if (rowsSoFarUsable_) repeatedRows_[static_cast<std::size_t>(section_)] = rowsSoFar_;
}

std::size_t LogReportParser::takeRepeatedRows(std::string_view ahead) {
  if (expect_ != Expect::row || position_ != 1 || holdsName_) return 0;
  const std::string& rows = repeatedRows_[static_cast<std::size_t>(section_)];
  if (rows.empty() || !ahead.starts_with(rows)) return 0;
  rowsSoFarUsable_ = false;  // the kept rows stay as they are
  while (expect_ == Expect::row) {
    const RememberedRow& remembered = rememberedRow();
    const std::string_view line = remembered.line;
    give(line.substr(remembered.driverAt, remembered.driverLength), line.substr(remembered.mphAt, remembered.mphLength),
         false);
  }
  return rows.size();
}

void LogLineSplitter::bytes(std::string_view chunk) {
  while (!chunk.empty()) {
    if (partial_.empty() && !overlongPartial_) {
      chunk.remove_prefix(parser_.takeRepeatedRows(chunk));
      if (chunk.empty()) return;
    }
    const void* found = std::memchr(chunk.data(), '\n', chunk.size());
    if (found == nullptr) {
      if (!overlongPartial_) {
        if (partial_.size() + chunk.size() > longestLine) {
          overlongPartial_ = true;
          partial_.clear();
        } else {
          partial_.append(chunk);
        }
      }
      return;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
    if (overlongPartial_) {
      overlongPartial_ = false;
      parser_.overlongLine();
    } else if (partial_.empty()) {
      finishLine(chunk.substr(0, end));
    } else if (partial_.size() + end > longestLine) {
      partial_.clear();
      parser_.overlongLine();
    } else {
      partial_.append(chunk.substr(0, end));
      finishLine(partial_);
      partial_.clear();
    }
    chunk.remove_prefix(end + 1);
  }
}

void LogLineSplitter::finishLine(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  parser_.line(text);
}

void LogLineSplitter::end() {
  if (overlongPartial_) {
    parser_.overlongLine();
  } else if (!partial_.empty() && partial_.find_first_not_of(endOfFileMark) != std::string::npos) {
    finishLine(partial_);
  }
  partial_.clear();
  overlongPartial_ = false;
  parser_.end();
}

LogReading readReportLog(platform::FileSystem& files, const LoggedRowSink& sink, RowsGiven given) {
  const platform::FileHandle file = withNamesMatched(
      files, std::string(reportLogName), [&files](const std::string& name) { return files.openReadOnly(name); });
  struct Closer {
    platform::FileSystem& files;
    platform::FileHandle file;
    ~Closer() {
      try {
        files.close(file);
      } catch (const platform::SystemError&) {
        // Nothing was written to it: nothing is lost.
      }
    }
  } closer{files, file};

  LogReportParser parser(sink, given);
  LogLineSplitter splitter(parser);
  constexpr std::size_t bufferBytes = 1 << 20;
  const auto buffer = std::make_unique<std::byte[]>(bufferBytes);
  for (;;) {
    const std::size_t got = files.read(file, std::span(buffer.get(), bufferBytes));
    if (got == 0) break;
    splitter.bytes(std::string_view(reinterpret_cast<const char*>(buffer.get()), got));
  }
  splitter.end();
  return {parser.skippedLines()};
}

}  // namespace torvelin
