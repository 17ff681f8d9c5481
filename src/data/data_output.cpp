#include "data/data_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "report/report_texts.h"
#include "screen/cp437.h"
#include "data/text_forms.h"
#include "platform/system_error.h"
#include "speed/speed_change.h"

namespace torvelin {
namespace {

constexpr std::size_t lineWidth = 80;
constexpr std::size_t driverWidth = 22;
// A speed stands with its point in one column: the part before the point
// right-aligned, the rest after it.
constexpr std::size_t speedWholeWidth = 8;     // "-9999999"
constexpr std::size_t speedFractionWidth = 8;  // ".0000001"

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string rightAligned(std::string_view text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + std::string(text) : std::string(text);
}

std::string withoutTrailingSpaces(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The speed and its unit, the point in one column whatever the digits.
void appendAlignedSpeed(std::string& text, std::string_view mph) {
  std::size_t point = 0;
  while (point < mph.size() && mph[point] != '.' && mph[point] != 'E') ++point;
  const std::size_t width = std::max(point, speedWholeWidth) + speedFractionWidth + 4;
  const std::size_t start = text.size();
  if (point < speedWholeWidth) text.append(speedWholeWidth - point, ' ');
  text += mph;
  text += " mph";
  if (text.size() - start < width) text.append(width - (text.size() - start), ' ');
}

std::string alignedSpeed(std::string_view mph) {
  std::string text;
  appendAlignedSpeed(text, mph);
  return text;
}

// One text row: `lead` (plain characters), the driver in its column, and
// `rest`. A driver too long for the column takes lines of its own, cut to
// the width, and `rest` follows on the next line in its usual place. A
// `rest` that begins with a line end stands on lines of its own.
void appendTextRow(std::string& out, std::string_view lead, std::string_view driver, std::string_view rest) {
  if (driver.size() <= driverWidth) {
    out += lead;
    const std::string name = cp437ToUtf8(driver);
    out += padded(name, driverWidth + name.size() - driver.size());
    out += ' ';
  } else {
    const std::size_t room = lineWidth - lead.size();
    for (std::size_t at = 0; at < driver.size(); at += room) {
      out += at == 0 ? std::string(lead) : std::string(lead.size(), ' ');
      out += cp437ToUtf8(driver.substr(at, room));
      out += '\n';
    }
    out += std::string(lead.size() + driverWidth + 1, ' ');
  }
  if (rest.starts_with('\n')) {
    out.erase(out.find_last_not_of(' ') + 1);
    if (out.ends_with('\n')) out.pop_back();
  }
  out += rest;
  out.erase(out.find_last_not_of(' ') + 1);
  out += '\n';
}

// A speed too long for the row (only absurd lap times give one) goes on a
// line of its own, as a change too long does in the history.
std::string speedWithin(std::size_t before, std::string_view mph) {
  std::string speed = alignedSpeed(mph);
  if (before + withoutTrailingSpaces(speed).size() <= lineWidth) return speed;
  return "\n    " + std::string(mph) + " mph";
}

// A change's date and time in the text form; an undated one says so in
// their place.
std::string textStamp(std::string_view date, std::string_view time) {
  if (date.empty()) return padded("undated", 19);
  return std::string(date) + ' ' + std::string(time);
}


// The text is handed on in pieces of about this size.
constexpr std::size_t pieceBytes = 1 << 16;

void handOnWhenFull(std::string& buffer, const TextOutput& out) {
  if (buffer.size() < pieceBytes) return;
  out(buffer);
  buffer.clear();
}

}  // namespace

namespace {

// A section's title, where its first track with changes begins.
void appendSectionTitle(std::string& out, std::size_t section, bool first) {
  if (!first) out += '\n';
  out += reportSections[section].title;
  out += '\n';
}

void appendTrackTitle(std::string& out, std::size_t track) {
  out += '\n';
  out += trackName(trackTable()[track]);
  out += '\n';
}

// One change of a track's history: its date and time, driver, speed and,
// after the first, the change from `previousMph`.
void appendChange(std::string& out, std::string_view date, std::string_view time, std::string_view driver,
                  std::string_view mph, std::optional<std::string_view> previousMph) {
  constexpr std::size_t leadWidth = 2 + 19 + 2;
  std::string change = previousMph ? speedChange(*previousMph, mph) : std::string();
  // Nearly every change of a long log: a plain name that fits its column,
  // a speed of the usual width, a change that fits the line; the line made
  // in one piece.
  const std::size_t point = std::min(mph.find_first_of(".E"), mph.size());
  if (driver.size() <= driverWidth && point <= speedWholeWidth && mph.size() - point <= speedFractionWidth &&
      mph.find('E') == std::string_view::npos && change.size() <= lineWidth - leadWidth - driverWidth - 1 - 22 &&
      isPrintableAscii(driver)) {
    char line[lineWidth + 1];
    char* at = line;
    const auto put = [&at](std::string_view text) {
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    };
    const auto spaces = [&at](std::size_t count) {
      std::memset(at, ' ', count);
      at += count;
    };
    spaces(2);
    if (date.empty()) {
      put("undated            ");
    } else {
      put(date);
      *at++ = ' ';
      put(time);
    }
    spaces(2);
    put(driver);
    spaces(driverWidth - driver.size() + 1);
    spaces(speedWholeWidth - point);
    put(mph);
    put(" mph");
    if (previousMph) {
      spaces(speedFractionWidth - (mph.size() - point) + 2);
      put(change);
    }
    *at++ = '\n';
    out.append(line, static_cast<std::size_t>(at - line));
    return;
  }
  // Most changes: a name that fits its column and a change that fits the
  // line, laid out in place as appendTextRow would.
  if (driver.size() <= driverWidth && (!previousMph || leadWidth + driverWidth + 1 + 20 + 2 + change.size() <= lineWidth)) {
    const std::size_t start = out.size();
    out += "  ";
    if (date.empty()) {
      out += "undated            ";
    } else {
      out += date;
      out += ' ';
      out += time;
    }
    out += "  ";
    appendCp437AsUtf8(out, driver);
    out.append(driverWidth - driver.size() + 1, ' ');
    const std::size_t speedAt = out.size();
    appendAlignedSpeed(out, mph);
    if (previousMph && out.size() - speedAt + leadWidth + driverWidth + 1 + 2 + change.size() <= lineWidth) {
      out += "  ";
      out += change;
      out += '\n';
      return;
    }
    if (!previousMph) {
      out.erase(out.find_last_not_of(' ') + 1);
      out += '\n';
      return;
    }
    out.resize(start);  // a wide speed: the general way below
  }
  const std::string lead = "  " + textStamp(date, time) + "  ";
  std::string rest = alignedSpeed(mph);
  if (previousMph) {
    const std::size_t end = lead.size() + driverWidth + 1 + rest.size() + 2 + change.size();
    // A change too long for the line (only absurd speeds make one) goes on
    // lines of its own.
    if (end <= lineWidth) {
      rest += "  " + change;
    } else {
      rest = withoutTrailingSpaces(rest);
      constexpr std::size_t indent = 4;
      for (std::size_t at = 0; at < change.size(); at += lineWidth - indent) {
        rest += '\n';
        rest.append(indent, ' ');
        rest += change.substr(at, lineWidth - indent);
      }
    }
  }
  appendTextRow(out, lead, driver, rest);
}

constexpr std::string_view noReport = "The log holds no report.\n";

}  // namespace

void writeHistoryText(const RecordHistory& history, const TextOutput& output) {
  std::string out;
  bool anything = false;
  for (std::size_t s = 0; s < reportSections.size(); ++s) {
    bool titled = false;
    for (std::size_t t = 0; t < trackCount; ++t) {
      const TrackHistory entries = history.entries(s, t);
      if (entries.empty()) continue;
      if (!titled) {
        appendSectionTitle(out, s, !anything);
        titled = true;
        anything = true;
      }
      appendTrackTitle(out, t);
      std::string previousMph;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry entry = entries[i];
        appendChange(out, entry.date, entry.time, entry.driver, entry.mph,
                     i > 0 ? std::optional<std::string_view>(previousMph) : std::nullopt);
        previousMph.assign(entry.mph);
        handOnWhenFull(out, output);
      }
    }
  }
  if (!anything) out += noReport;
  output(out);
}

HistoryTextWriter::HistoryTextWriter(TextOutput out, ScratchOpener openScratch, std::size_t heldLimit)
    : out_(std::move(out)), openScratch_(std::move(openScratch)), placeLimit_(heldLimit / (reportSections.size() * trackCount)) {}

LoggedRowSink HistoryTextWriter::sink() {
  return {[this](const LoggedRow& row) { add(row); }};
}

namespace {

// A dated change's date and time, YYYY-MM-DD and HH:MM:SS, as fourteen
// digits two to a byte where they are all digits, as the headers' dates
// that pass are: seven bytes where the text takes eighteen.
constexpr char packedStamp = 1;
constexpr std::size_t packedStampBytes = 7;
constexpr std::size_t stampLength = 10 + 8;

bool packs(std::string_view date, std::string_view time) {
  if (date.size() != 10 || time.size() != 8 || date[4] != '-' || date[7] != '-' || time[2] != ':' || time[5] != ':') {
    return false;
  }
  for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (date[at] < '0' || date[at] > '9') return false;
  }
  for (const std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (time[at] < '0' || time[at] > '9') return false;
  }
  return true;
}

// The digits of the date and the time, in the order the text has them.
constexpr std::array<std::size_t, 14> stampDigits = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};

// A change as the text form holds it until the end, in a third of its
// text: a byte 0 (undated), packedStamp and the packed date and time, or 10
// and the date's ten characters and the time's eight; the driver's length
// in three bytes and the driver, the speed's length in a byte and the speed.
void appendHeldChange(std::string& held, const LoggedRow& row) {
  const IsoDate date(row.date);
  const std::string_view time = row.date.empty() ? std::string_view() : row.time;
  const bool packed = packs(date.text(), time);
  const std::size_t stamp = packed ? packedStampBytes : date.text().size() + time.size();
  const std::size_t driver = row.driver.size();  // at most a line's length, 65,536
  const std::size_t size = 1 + stamp + 3 + driver + 1 + row.mph.size();
  // Made in one piece, on the stack for nearly every change.
  char small[128];
  std::string large;
  if (size > sizeof small) large.resize(size);
  char* const start = size > sizeof small ? large.data() : small;
  char* at = start;
  const auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  if (packed) {
    // The text's digits at stampDigits' places: the date, a space, the time.
    char text[stampLength + 1];
    std::memcpy(text, date.text().data(), 10);
    std::memcpy(text + 11, time.data(), 8);
    *at++ = packedStamp;
    for (std::size_t digit = 0; digit < stampDigits.size(); digit += 2) {
      *at++ = static_cast<char>((text[stampDigits[digit]] - '0') << 4 | (text[stampDigits[digit + 1]] - '0'));
    }
  } else {
    *at++ = static_cast<char>(date.text().size());
    put(date.text());
    put(time);
  }
  *at++ = static_cast<char>(driver & 0xFF);
  *at++ = static_cast<char>((driver >> 8) & 0xFF);
  *at++ = static_cast<char>(driver >> 16);
  put(row.driver);
  *at++ = static_cast<char>(row.mph.size());
  put(row.mph);
  held.append(start, size);
}

// The held changes of `parts`, read back one by one.
struct HeldChange {
  std::string_view date, time, driver, mph;
};
// A packed date and time are written out into `stamp`.
std::optional<HeldChange> nextHeldChange(std::string_view& parts, std::array<char, stampLength + 1>& stamp) {
  if (parts.empty()) return std::nullopt;
  HeldChange change;
  const auto take = [&parts](std::size_t count) {
    const std::string_view taken = parts.substr(0, count);
    parts.remove_prefix(count);
    return taken;
  };
  const auto byte = [&parts](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(parts[at])); };
  if (parts[0] == packedStamp) {
    std::memcpy(stamp.data(), "0000-00-00 00:00:00", stampLength);
    for (std::size_t digit = 0; digit < stampDigits.size(); digit += 2) {
      const std::size_t pair = byte(1 + digit / 2);
      stamp[stampDigits[digit]] = static_cast<char>('0' + (pair >> 4));
      stamp[stampDigits[digit + 1]] = static_cast<char>('0' + (pair & 0x0F));
    }
    parts.remove_prefix(1 + packedStampBytes);
    change.date = std::string_view(stamp.data(), 10);
    change.time = std::string_view(stamp.data() + 11, 8);
  } else {
    const std::size_t dateLength = byte(0);
    parts.remove_prefix(1);
    change.date = take(dateLength);
    change.time = take(dateLength == 0 ? 0 : 8);
  }
  const std::size_t driver = byte(0) | byte(1) << 8 | byte(2) << 16;
  parts.remove_prefix(3);
  change.driver = take(driver);
  const std::size_t mph = byte(0);
  parts.remove_prefix(1);
  change.mph = take(mph);
  return change;
}

}  // namespace

void HistoryTextWriter::add(const LoggedRow& row) {
  if (!changed_.isChange(row)) return;
  Place& place = places_[static_cast<std::size_t>(row.section) * trackCount + static_cast<std::size_t>(row.position - 1)];
  // Each place holds its share of the memory, its room made once and kept
  // when its part is set aside: no memory is given back and asked for again.
  if (!place.any) place.held.reserve(placeLimit_);
  appendHeldChange(place.held, row);
  place.any = true;
  if (place.held.size() >= placeLimit_) setAside(place);
}

void HistoryTextWriter::writeHeld(std::string& out, std::string_view parts, Place& place) {
  std::array<char, stampLength + 1> stamp;
  while (const std::optional<HeldChange> change = nextHeldChange(parts, stamp)) {
    appendChange(out, change->date, change->time, change->driver, change->mph,
                 place.previousMph ? std::optional<std::string_view>(*place.previousMph) : std::nullopt);
    place.previousMph.emplace(change->mph);
    handOnWhenFull(out, out_);
  }
}

void HistoryTextWriter::setAside(Place& place) {
  try {
    if (!scratch_) scratch_ = openScratch_();
    scratch_->append(std::as_bytes(std::span(place.held)));
  } catch (const platform::SystemError& refusal) {
    throw HistoryTooLong("its history is too long to hold in memory, and the system's folder for temporary files "
                         "refused the rest (" + std::string(platform::errorKindName(refusal.kind())) + ")");
  }
  place.setAside.push_back({scratchLength_, place.held.size()});
  scratchLength_ += place.held.size();
  place.held.clear();
}

void HistoryTextWriter::finish() {
  std::string out;
  bool anything = false;
  std::string piece;
  for (std::size_t s = 0; s < reportSections.size(); ++s) {
    bool titled = false;
    for (std::size_t t = 0; t < trackCount; ++t) {
      Place& place = places_[s * trackCount + t];
      if (!place.any) continue;
      if (!titled) {
        appendSectionTitle(out, s, !anything);
        titled = true;
        anything = true;
      }
      appendTrackTitle(out, t);
      // Each part set aside is read back whole: it is at most what was held.
      for (const Extent& extent : place.setAside) {
        piece.resize(static_cast<std::size_t>(extent.size));
        std::size_t got = 0;
        try {
          got = scratch_->readAt(extent.offset, std::as_writable_bytes(std::span(piece)));
        } catch (const platform::SystemError& refusal) {
          throw HistoryTooLong("the system's folder for temporary files gave back none of its history (" +
                               std::string(platform::errorKindName(refusal.kind())) + ")");
        }
        if (got != piece.size()) {
          throw HistoryTooLong("the system's folder for temporary files gave back only part of its history");
        }
        writeHeld(out, piece, place);
      }
      writeHeld(out, place.held, place);
      std::string().swap(place.held);
    }
  }
  if (!anything) out += noReport;
  out_(out);
}

HistoryRowsWriter::HistoryRowsWriter(DataFormat format, CsvStart start, TextOutput out)
    : format_(format), out_(std::move(out)) {
  if (format_ == DataFormat::csv) {
    std::string header(start == CsvStart::byteOrderMark ? byteOrderMark : "");
    appendCsvLine(header, {"date", "time", "section", "track", "driver", "mph"});
    append(header);
  }
}

char* HistoryRowsWriter::roomFor(std::size_t bytes) {
  if (used_ + bytes > buffer_.size()) buffer_.resize(std::max(used_ + bytes, pieceBytes * 2));
  return buffer_.data() + used_;
}

void HistoryRowsWriter::append(std::string_view text) {
  std::memcpy(roomFor(text.size()), text.data(), text.size());
  used_ += text.size();
}

void HistoryRowsWriter::handOnWhenFull() {
  if (used_ < pieceBytes) return;
  out_(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

LoggedRowSink HistoryRowsWriter::sink() {
  return {[this](const LoggedRow& row) { add(row); }};
}

void HistoryRowsWriter::add(const LoggedRow& row) {
  if (!changed_.isChange(row)) return;
  const std::string_view section = reportSection(row.section).key;
  const std::string_view track = trackNames()[static_cast<std::size_t>(row.position - 1)];
  // Most names are plain ASCII, the same in UTF-8.
  std::string_view driver = row.driver;
  if (!isPrintableAscii(driver)) {
    driver_.clear();
    appendCp437AsUtf8(driver_, row.driver);
    driver = driver_;
  }
  if (format_ == DataFormat::csv) {
    // Every row of a long log comes this way: the fields that never need
    // quotes are copied straight into room made for the line at once.
    const std::size_t longest = 10 + 1 + row.time.size() + 1 + section.size() + 1 + track.size() + 1 +
                                (2 * driver.size() + 3) + 1 + row.mph.size() + 2;
    char* at = roomFor(longest);
    const auto put = [&at](std::string_view text) {
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    };
    if (!row.date.empty()) put(IsoDate(row.date).text());
    *at++ = ',';
    put(row.time);
    *at++ = ',';
    put(section);
    *at++ = ',';
    put(track);  // no track's name needs quotes
    *at++ = ',';
    if (const bool guarded = looksLikeFormula(driver); needsQuotes(driver)) {
      *at++ = '"';
      if (guarded) *at++ = '\'';
      for (const char c : driver) {
        if (c == '"') *at++ = '"';
        *at++ = c;
      }
      *at++ = '"';
    } else {
      if (guarded) *at++ = '\'';
      put(driver);
    }
    *at++ = ',';
    put(row.mph);
    put("\r\n");
    used_ = static_cast<std::size_t>(at - buffer_.data());
  } else {
    // As appendJsonObject lays an object out, each field straight into room
    // made for the object at once; only the driver may need escapes.
    const std::size_t longest = 96 + row.time.size() + section.size() + track.size() + 6 * driver.size() + row.mph.size();
    char* at = roomFor(longest);
    const auto put = [&at](std::string_view text) {
      std::memcpy(at, text.data(), text.size());
      at += text.size();
    };
    put(empty_ ? "[\n  {\"date\": " : ",\n  {\"date\": ");
    if (row.date.empty()) {
      put("null, \"time\": null");
    } else {
      *at++ = '"';
      put(IsoDate(row.date).text());
      put("\", \"time\": \"");
      put(row.time);
      *at++ = '"';
    }
    put(", \"section\": \"");
    put(section);
    put("\", \"track\": \"");
    put(track);
    put("\", \"driver\": \"");
    for (const char c : driver) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && c != '"' && c != '\\') {
        *at++ = c;
      } else if (byte >= 0x20) {
        *at++ = '\\';
        *at++ = c;
      } else {
        static constexpr char hex[] = "0123456789abcdef";
        put("\\u00");
        *at++ = hex[byte >> 4];
        *at++ = hex[byte & 0x0F];
      }
    }
    put("\", \"mph\": ");
    if (row.mph.starts_with('-')) *at++ = '-';
    const std::string_view digits = row.mph.starts_with('-') ? row.mph.substr(1) : row.mph;
    if (digits.starts_with('.')) *at++ = '0';  // JSON wants a digit before the point
    put(digits);
    *at++ = '}';
    used_ = static_cast<std::size_t>(at - buffer_.data());
  }
  empty_ = false;
  handOnWhenFull();
}

void HistoryRowsWriter::finish() {
  if (format_ == DataFormat::json) {
    std::string end;
    endJsonArray(end, empty_);
    append(end);
  }
  out_(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

LogReading writeHistory(platform::FileSystem& files, DataFormat format, CsvStart start, const TextOutput& out,
                        const ScratchOpener& openScratch) {
  if (format == DataFormat::text) {
    HistoryTextWriter writer(out, openScratch);
    LogReading reading = readReportLog(files, writer.sink(), RowsGiven::changed);
    writer.finish();
    return reading;
  }
  HistoryRowsWriter writer(format, start, out);
  LogReading reading = readReportLog(files, writer.sink(), RowsGiven::changed);
  writer.finish();
  return reading;
}

std::string rowsOfOneTrackText(const RowsOfOneTrack& rows) {
  std::string text = "report " + std::to_string(rows.report) + " (" +
                     (rows.date.empty() ? std::string("undated") : isoDate(rows.date) + " " + rows.time) + ") has " +
                     std::to_string(rows.rows) + " rows of " +
                     std::string(trackName(trackTable()[static_cast<std::size_t>(rows.position - 1)])) + " in its ";
  std::string title(reportSection(rows.section).title);
  title.front() = static_cast<char>(title.front() - 'A' + 'a');
  text += title;
  switch (rows.taken) {
    case RowsOfOneTrack::Taken::same: text += ", all alike: taken once"; break;
    case RowsOfOneTrack::Taken::atItsPlace: text += ": the one at the track's place is taken"; break;
    case RowsOfOneTrack::Taken::none: text += ", which differ: none is taken, as none is sure to be the report's own"; break;
  }
  return text;
}

std::string recordsOutput(const std::vector<CurrentRecord>& records, DataFormat format, CsvStart start) {
  std::string out;
  if (format == DataFormat::csv) {
    if (start == CsvStart::byteOrderMark) out += byteOrderMark;
    appendCsvLine(out, {"section", "position", "track", "driver", "lap_time", "mph"});
  }
  std::optional<SectionKind> section;
  for (const CurrentRecord& record : records) {
    const std::string_view track = trackName(*record.track);
    const std::string position = std::to_string(record.position);
    const std::string driver = cp437ToUtf8(record.driver);
    switch (format) {
      case DataFormat::text: {
        if (section != record.section) {
          if (section) out += '\n';
          out += reportSection(record.section).title;
          out += "\n\n";
          section = record.section;
        }
        const std::string lead = rightAligned(position, 2) + "  " + padded(std::string(track), 30) + "  ";
        appendTextRow(out, lead, record.driver, speedWithin(lead.size() + driverWidth + 1, record.mph));
        break;
      }
      case DataFormat::csv:
        appendCsvLine(out, {reportSection(record.section).key, position, track, csvText(driver),
                            csvText(cp437ToUtf8(record.lapTime)), record.mph});
        break;
      case DataFormat::xlsx:  // written by the workbook's own writer
        break;
      case DataFormat::json:
        appendJsonObject(out, &record == &records.front(),
                         {{"section", jsonString(reportSection(record.section).key)},
                          {"position", position},
                          {"track", jsonString(track)},
                          {"driver", jsonString(driver)},
                          {"lap_time", jsonString(cp437ToUtf8(record.lapTime))},
                          {"mph", jsonNumber(record.mph)}});
        break;
    }
  }
  if (format == DataFormat::json) endJsonArray(out, records.empty());
  return out;
}

}  // namespace torvelin
