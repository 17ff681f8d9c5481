#include "log/log_grammar.h"

namespace torvelin {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t at = from; at < from + count; ++at) {
    if (!isDigit(text[at])) return false;
  }
  return true;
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

void LogReportGrammar::line(std::string_view text) {
  if (expect_ != Expect::reportStart && continueReport(text)) return;
  lookAfresh(text);
}

void LogReportGrammar::giveRow(const RowFields& fields) {
  sink_.row(LoggedRow{date_, time_, reportSections[section_].kind, position_, fields.driver, fields.mph});
}

void LogReportGrammar::end() {
  dropHeld();
  expect_ = Expect::reportStart;
}

void LogReportGrammar::overlongLine() {
  dropHeld();
  expect_ = Expect::reportStart;
  ++skipped_;
}

void LogReportGrammar::dropHeld() {
  skipped_ += held_;
  held_ = 0;
}

// Outside a report: only an asterisk line can open one. The line may carry
// text before it that had no line end of its own, such as what is left of
// a line cut at an end-of-file mark.
void LogReportGrammar::lookAfresh(std::string_view text) {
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
bool LogReportGrammar::continueReport(std::string_view text) {
  const ReportSection& section = reportSections[section_];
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
      return true;
    // The rows come as rows: a line there is none.
    case Expect::row: return false;
    case Expect::sectionEnd:
      if (section_ + 1 < reportSections.size()) {
        if (text != reportSections[section_ + 1].separatorLine) return false;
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

}  // namespace torvelin
