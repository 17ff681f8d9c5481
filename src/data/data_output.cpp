#include "data/data_output.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "report/report_texts.h"
#include "screen/cp437.h"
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
std::string alignedSpeed(std::string_view mph) {
  std::size_t point = 0;
  while (point < mph.size() && mph[point] != '.' && mph[point] != 'E') ++point;
  const std::size_t width = std::max(point, speedWholeWidth) + speedFractionWidth + 4;
  std::string text;
  text.reserve(width);
  if (point < speedWholeWidth) text.append(speedWholeWidth - point, ' ');
  text += mph;
  text += " mph";
  if (text.size() < width) text.append(width - text.size(), ' ');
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

// A text cell as CSV: one that a spreadsheet would read as a formula is
// taken as text by the ' before it.
std::string csvText(std::string_view text) {
  std::string cell;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) cell += '\'';
  cell += text;
  return cell;
}

bool needsQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void appendCsvField(std::string& out, std::string_view text) {
  if (!needsQuotes(text)) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendCsvLine(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += ',';
    appendCsvField(out, field);
    first = false;
  }
  out += "\r\n";
}

std::string jsonString(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  // The characters that need no escape go in runs.
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (c != '"' && c != '\\' && byte >= 0x20) continue;
    quoted.append(text.substr(plain, at - plain));
    plain = at + 1;
    if (byte >= 0x20) {
      quoted += '\\';
      quoted += c;
    } else {
      quoted += "\\u00";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 0x0F];
    }
  }
  quoted.append(text.substr(plain));
  quoted += '"';
  return quoted;
}

// A printed speed as a JSON number: JSON wants a digit before the point.
std::string jsonNumber(std::string_view mph) {
  const bool negative = mph.starts_with('-');
  const std::string_view digits = negative ? mph.substr(1) : mph;
  return std::string(negative ? "-" : "") + (digits.starts_with('.') ? "0" : "") + std::string(digits);
}

struct JsonField {
  std::string_view key;
  std::string value;  // already in JSON form
};

void appendJsonObject(std::string& out, bool first, std::initializer_list<JsonField> fields) {
  out += first ? "[\n  {" : ",\n  {";
  bool firstField = true;
  for (const JsonField& field : fields) {
    if (!firstField) out += ", ";
    out += '"';
    out += field.key;
    out += "\": ";
    out += field.value;
    firstField = false;
  }
  out += '}';
}

void endJsonArray(std::string& out, bool empty) { out += empty ? "[]\n" : "\n]\n"; }

constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";
// The text is handed on in pieces of about this size.
constexpr std::size_t pieceBytes = 1 << 16;

void handOnWhenFull(std::string& buffer, const TextOutput& out) {
  if (buffer.size() < pieceBytes) return;
  out(buffer);
  buffer.clear();
}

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
        if (anything) out += '\n';
        out += reportSections[s].title;
        out += "\n";
        titled = true;
        anything = true;
      }
      out += '\n';
      out += trackName(trackTable()[t]);
      out += '\n';
      std::string previousMph;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry entry = entries[i];
        const std::string lead = "  " + entry.date + ' ' + entry.time + "  ";
        std::string rest = alignedSpeed(entry.mph);
        if (i > 0) {
          const std::string change = speedChange(previousMph, entry.mph);
          const std::size_t end = lead.size() + driverWidth + 1 + rest.size() + 2 + change.size();
          // A change too long for the line (only absurd speeds make one)
          // goes on lines of its own.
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
        appendTextRow(out, lead, entry.driver, rest);
        previousMph.assign(entry.mph);
        handOnWhenFull(out, output);
      }
    }
  }
  if (!anything) out += "The log holds no report.\n";
  output(out);
}

HistoryRowsWriter::HistoryRowsWriter(DataFormat format, CsvStart start, TextOutput out)
    : format_(format), out_(std::move(out)) {
  if (format_ == DataFormat::csv) {
    if (start == CsvStart::byteOrderMark) buffer_ += byteOrderMark;
    appendCsvLine(buffer_, {"date", "time", "section", "track", "driver", "mph"});
  }
}

LoggedRowSink HistoryRowsWriter::sink() {
  return {[this](const LoggedRow& row) { add(row); }};
}

void HistoryRowsWriter::add(const LoggedRow& row) {
  if (!changed_.isChange(row)) return;
  const std::string date = isoDate(row.date);
  const std::string_view section = reportSection(row.section).key;
  const std::string_view track = trackName(trackTable()[static_cast<std::size_t>(row.position - 1)]);
  const std::string driver = cp437ToUtf8(row.driver);
  if (format_ == DataFormat::csv) {
    appendCsvLine(buffer_, {date, row.time, section, track, csvText(driver), row.mph});
  } else {
    appendJsonObject(buffer_, empty_,
                     {{"date", jsonString(date)},
                      {"time", jsonString(row.time)},
                      {"section", jsonString(section)},
                      {"track", jsonString(track)},
                      {"driver", jsonString(driver)},
                      {"mph", jsonNumber(row.mph)}});
  }
  empty_ = false;
  handOnWhenFull(buffer_, out_);
}

void HistoryRowsWriter::finish() {
  if (format_ == DataFormat::json) endJsonArray(buffer_, empty_);
  out_(buffer_);
  buffer_.clear();
}

std::uint64_t writeHistory(platform::FileSystem& files, DataFormat format, CsvStart start, const TextOutput& out) {
  if (format == DataFormat::text) {
    const RecordHistory history = readRecordHistory(files);
    writeHistoryText(history, out);
    return history.skippedLines;
  }
  HistoryRowsWriter writer(format, start, out);
  const LogReading reading = readReportLog(files, writer.sink(), RowsGiven::changed);
  writer.finish();
  return reading.skippedLines;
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
