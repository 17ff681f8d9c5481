#include "log/log_grammar.h"

#include <algorithm>
#include <bit>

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

int daysInMonth(int month, int year) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// MM-DD-YYYY HH:MM:SS as the report's clock texts write it, a day that
// exists; the hours run to 24:00:00, the last half second of a day.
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
  const int year = twoDigits(text, 6) * 100 + twoDigits(text, 8);
  const int hour = twoDigits(text, 11), minute = twoDigits(text, 14), second = twoDigits(text, 17);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year)) return false;
  if (minute > 59 || second > 59) return false;
  return hour < 24 || (hour == 24 && minute == 0 && second == 0);
}

std::string_view headerDateAndTime(std::string_view line, const ReportSection& section) {
  if (!line.starts_with(section.headerText)) return {};
  const std::string_view rest = line.substr(section.headerText.size());
  return isDateAndTime(rest) ? rest : std::string_view{};
}

// A banner line: a text of L characters after 33 - L/2 spaces, most often
// the program's own.
bool isBannerLine(std::string_view line) {
  if (std::ranges::find(bannerLines, line) != bannerLines.end()) return true;
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t length = line.size() - first;
  return length <= 66 && first == 33 - length / 2;
}

constexpr std::size_t lastSection = reportSections.size() - 1;

}  // namespace

// What a line that is no row can be in a report.
struct LogReportGrammar::Line {
  enum class Kind { header, dashes, asterisks, blank, other } kind = Kind::other;
  std::size_t section = 0;  // the header's
  std::string_view stamp;   // the header's date and time, where it has them
  std::string_view text;

  static Line of(std::string_view text) {
    // No fixed line of the report ends in a space, a tab or a CR.
    text = withoutTrailingBlanks(text);
    Line line{Kind::other, 0, {}, text};
    if (text.empty()) {
      line.kind = Kind::blank;
    } else if (text.back() == '-' && text == dashLine) {
      line.kind = Kind::dashes;
    } else if (text.back() == '*' && text.ends_with(asteriskLine)) {
      // Text before it without a line end of its own, such as what is left
      // of a line cut at an end-of-file mark, is part of the line.
      line.kind = Kind::asterisks;
    } else {
      for (std::size_t s = 0; s < reportSections.size(); ++s) {
        const ReportSection& section = reportSections[s];
        if (text.front() != section.headerText.front()) continue;
        // A dated header whose date or time is none is still its section's
        // header, with no stamp.
        if (section.showsDateTime ? text.starts_with(section.headerText) : text == section.headerText) {
          const std::string_view stamp = section.showsDateTime ? headerDateAndTime(text, section) : std::string_view{};
          line = {Kind::header, s, stamp, text};
          break;
        }
      }
    }
    return line;
  }
  // A dated section's header whose date or time is none.
  bool isUndatedHeader() const { return kind == Kind::header && reportSections[section].showsDateTime && stamp.empty(); }
  bool isFirstHeader() const { return kind == Kind::header && section == 0; }
};

void LogReportGrammar::line(std::string_view text) { take(Line::of(text)); }

void LogReportGrammar::overlongLine(std::string_view tail) {
  take(tail.ends_with(asteriskLine) ? Line{Line::Kind::asterisks, 0, {}, {}} : Line{});
}

void LogReportGrammar::keepOwnCopy(int position) {
  HeldRow& held = held_[static_cast<std::size_t>(position - 1)];
  if (held.rows == 0 || held.driver.data() == held.driverCopy.data()) return;
  held.driverCopy.assign(held.driver);
  held.mphCopy.assign(held.mph);
  held.driver = held.driverCopy;
  held.mph = held.mphCopy;
}

void LogReportGrammar::hold(int position, const RowFields* fields, bool kept) {
  HeldRow& held = held_[static_cast<std::size_t>(position - 1)];
  const std::uint32_t bit = std::uint32_t{1} << position;
  if (position <= bulkTaken_ && held.rows == 0) {
    held.state = HeldRow::State::taken;
    held.atItsPlace = true;
    held.rows = 1;
  }
  touched_ |= bit;
  const bool atItsPlace = position == lastPosition_ + 1;
  const bool nextToItself = position == lastPosition_;
  lastPosition_ = position;
  const HeldRow::State state = fields != nullptr ? HeldRow::State::given : HeldRow::State::taken;
  const auto take = [&] {
    held.state = state;
    held.atItsPlace = atItsPlace;
    if (fields == nullptr) return;
    if (kept) {
      held.driver = fields->driver;
      held.mph = fields->mph;
      return;
    }
    held.driverCopy.assign(fields->driver);
    held.mphCopy.assign(fields->mph);
    held.driver = held.driverCopy;
    held.mph = held.mphCopy;
  };
  if (held.rows++ == 0) {
    if (fields != nullptr) heldOrder_.push_back(position);  // only rows given need their order
    take();
    return;
  }
  // Another row of the track. A row taken is the last given at its place,
  // as is the first row there: the stage in front gives a row again only
  // where it differs from that.
  const bool same = held.state == HeldRow::State::given && fields != nullptr
                        ? held.driver == fields->driver && held.mph == fields->mph
                        : fields == nullptr || held.state == HeldRow::State::none;
  if (same && !held.differ) return;
  if (!held.differ) {
    held.differ = true;
    // The writer writes each track once, in order: where one row stands at
    // its track's place and the other does not, and not right after it,
    // the one at the place is the report's own.
    if (!nextToItself && atItsPlace != held.atItsPlace) {
      if (atItsPlace) {
        take();
        // Given in the log's order: where the row taken stands.
        std::erase(heldOrder_, position);
        heldOrder_.push_back(position);
      }
      return;
    }
  }
  held.state = HeldRow::State::none;
}

void LogReportGrammar::giveHeldRows() {
  lastPosition_ = 0;
  bulkTaken_ = 0;
  if (touched_ == 0) return;
  for (const int position : heldOrder_) {
    const HeldRow& held = held_[static_cast<std::size_t>(position - 1)];
    if (held.state == HeldRow::State::given) {
      sink_.row(LoggedRow{date_, time_, reportSections[section_].kind, position, held.driver, held.mph});
    }
  }
  heldOrder_.clear();
  for (; touched_ != 0; touched_ &= touched_ - 1) {
    const int position = std::countr_zero(touched_);
    HeldRow& held = held_[static_cast<std::size_t>(position - 1)];
    if (held.rows > 1) {
      withheld_(section_, position);
      if (rowsOfOneTrackCount_++ < rowsOfOneTrackKept) {
        const RowsOfOneTrack::Taken taken = !held.differ                       ? RowsOfOneTrack::Taken::same
                                            : held.state == HeldRow::State::none ? RowsOfOneTrack::Taken::none
                                                                                 : RowsOfOneTrack::Taken::atItsPlace;
        rowsOfOneTrack_.push_back(
            {reports_, reportDate_, reportTime_, reportSections[section_].kind, position, held.rows, taken});
      }
    }
    held.state = HeldRow::State::none;
    held.rows = 0;
    held.differ = false;
  }
}

void LogReportGrammar::end() {
  giveHeldRows();
  if (expect_ == Expect::firstHeader) skip();
  skipHeldBlank();
  if (expect_ == Expect::rows && pending_ != Pending::nothing) {
    // A closing line of asterisks without its banner is still the report's.
    if (!(pending_ == Pending::asterisks && section_ == lastSection)) skip();
  }
  pending_ = Pending::nothing;
  expect_ = Expect::reportStart;
}

void LogReportGrammar::dropPending() {
  pending_ = Pending::nothing;
  skip();
  skipHeldBlank();
}

void LogReportGrammar::skipHeldBlank() {
  if (heldBlank_) skip();
  heldBlank_ = false;
}

void LogReportGrammar::beginHeaderlessSection() {
  giveHeldRows();
  const bool beginsReport = expect_ == Expect::firstHeader;
  const std::size_t section = beginsReport ? 0 : section_ + 1;
  if (reportSections[section].showsDateTime) {
    date_.clear();
    time_.clear();
  }
  if (beginsReport) reportBegins();
  sink_.sectionBegins(reportSections[section].kind, date_, time_);
  expect_ = Expect::rows;
  pending_ = Pending::nothing;
  heldBlank_ = false;
  section_ = section;
  sectionStart_ = false;
  blankDue_ = false;
  ++sectionsBegun_;
}

void LogReportGrammar::take(const Line& line) {
  switch (expect_) {
    case Expect::reportStart: lookAfresh(line); return;
    case Expect::firstHeader:
      if (line.kind == Line::Kind::blank && !heldBlank_) {
        heldBlank_ = true;  // the header may be missing before it
        return;
      }
      expect_ = Expect::reportStart;
      if (!line.isFirstHeader()) skip();  // the line of asterisks alone is no report's
      skipHeldBlank();
      lookAfresh(line);
      return;
    case Expect::rows: takeInRows(line); return;
    case Expect::banner:
      if (line.kind == Line::Kind::other && isBannerLine(line.text)) {
        if (++bannerLine_ == static_cast<int>(bannerLines.size())) expect_ = Expect::blankAfterBanner;
        return;
      }
      lookAfresh(line);
      return;
    case Expect::blankAfterBanner:
      if (line.kind == Line::Kind::blank) {
        expect_ = Expect::reportStart;
        return;
      }
      lookAfresh(line);
      return;
  }
}

// Outside a report: a line of asterisks may open one, and a dated header
// begins one where its line of asterisks is missing.
void LogReportGrammar::lookAfresh(const Line& line) {
  giveHeldRows();
  expect_ = Expect::reportStart;
  if (line.kind == Line::Kind::asterisks) {
    expect_ = Expect::firstHeader;
  } else if (line.kind == Line::Kind::header && reportSections[line.section].showsDateTime) {
    beginSection(line, true);
  } else {
    skip();
  }
}

void LogReportGrammar::reportBegins() {
  ++reports_;
  reportDate_ = date_;
  reportTime_ = time_;
  sink_.reportBegins(date_, time_);
}

void LogReportGrammar::beginSection(const Line& header, bool beginsReport) {
  giveHeldRows();
  if (!header.stamp.empty()) {
    date_.assign(header.stamp.substr(0, 10));
    time_.assign(header.stamp.substr(11));
  } else if (header.isUndatedHeader()) {
    // The header costs its own line; its rows stay, undated.
    skip();
    date_.clear();
    time_.clear();
  }
  if (beginsReport) reportBegins();
  sink_.sectionBegins(reportSections[header.section].kind, date_, time_);
  expect_ = Expect::rows;
  pending_ = Pending::nothing;
  heldBlank_ = false;
  section_ = header.section;
  sectionStart_ = true;
  blankDue_ = true;
  ++sectionsBegun_;
}

void LogReportGrammar::takeInRows(const Line& line) {
  if (pending_ == Pending::dashes) {
    // The dash line stands before the header of a later section.
    if (line.kind == Line::Kind::header && line.section != 0) {
      skipHeldBlank();
      beginSection(line);
      return;
    }
    if (line.kind == Line::Kind::blank && !heldBlank_) {
      heldBlank_ = true;  // the header may be missing before it
      return;
    }
    pending_ = Pending::nothing;
    skip();
    skipHeldBlank();
  } else if (pending_ == Pending::asterisks) {
    pending_ = Pending::nothing;
    if (line.kind == Line::Kind::other && isBannerLine(line.text)) {
      giveHeldRows();
      expect_ = Expect::banner;
      bannerLine_ = 1;
      return;
    }
    if (!line.isFirstHeader()) {
      // After the last section's rows the line of asterisks is the closing
      // one, whatever follows; before, a line typed into the report.
      if (section_ == lastSection) {
        lookAfresh(line);
        return;
      }
      skip();
    }
  }
  switch (line.kind) {
    case Line::Kind::header:
      // A report cut short ends where the next one's first header stands;
      // a header without its line of dashes is still its section's.
      beginSection(line, line.isFirstHeader());
      return;
    case Line::Kind::dashes: pending_ = Pending::dashes; break;
    case Line::Kind::asterisks: pending_ = Pending::asterisks; break;
    case Line::Kind::blank:
      if (blankDue_) {
        blankDue_ = false;
        return;
      }
      skip();
      break;
    case Line::Kind::other: skip(); break;
  }
  sectionStart_ = false;
  blankDue_ = false;
}

}  // namespace torvelin
