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
  const std::size_t point = std::min(mph.find_first_of(".E"), mph.size());
  return rightAligned(mph.substr(0, point), speedWholeWidth) +
         padded(std::string(mph.substr(point)) + " mph", speedFractionWidth + 4);
}

// One text row: `lead` (plain characters), the driver in its column, and
// `rest`. A driver too long for the column takes lines of its own, cut to
// the width, and `rest` follows on the next line in its usual place. A
// `rest` that begins with a line end stands on lines of its own.
void appendTextRow(std::string& out, std::string_view lead, std::string_view driver, std::string_view rest) {
  if (driver.size() <= driverWidth) {
    out += lead;
    out += padded(cp437ToUtf8(driver), driverWidth + cp437ToUtf8(driver).size() - driver.size());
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

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

void appendCsvLine(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += ',';
    out += csvField(field);
    first = false;
  }
  out += "\r\n";
}

std::string jsonString(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      quoted += "\\u00";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 0x0F];
    } else {
      quoted += c;
    }
  }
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

void appendHistoryText(std::string& out, const RecordHistory& history) {
  bool anything = false;
  for (std::size_t s = 0; s < reportSections.size(); ++s) {
    bool titled = false;
    for (std::size_t t = 0; t < trackCount; ++t) {
      const std::vector<HistoryEntry>& entries = history.entries[s][t];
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
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& entry = entries[i];
        const std::string lead = "  " + entry.date + ' ' + entry.time + "  ";
        std::string rest = alignedSpeed(entry.mph);
        if (i > 0) {
          const std::string change = speedChange(entries[i - 1].mph, entry.mph);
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
      }
    }
  }
  if (!anything) out += "The log holds no report.\n";
}

}  // namespace

std::string historyOutput(const RecordHistory& history, DataFormat format) {
  std::string out;
  if (format == DataFormat::text) {
    appendHistoryText(out, history);
    return out;
  }
  if (format == DataFormat::csv) appendCsvLine(out, {"date", "time", "section", "track", "driver", "mph"});
  bool empty = true;
  for (std::size_t s = 0; s < reportSections.size(); ++s) {
    const std::string_view section = reportSections[s].key;
    for (std::size_t t = 0; t < trackCount; ++t) {
      const std::string_view track = trackName(trackTable()[t]);
      for (const HistoryEntry& entry : history.entries[s][t]) {
        const std::string driver = cp437ToUtf8(entry.driver);
        if (format == DataFormat::csv) {
          appendCsvLine(out, {entry.date, entry.time, section, track, driver, entry.mph});
        } else {
          appendJsonObject(out, empty,
                           {{"date", jsonString(entry.date)},
                            {"time", jsonString(entry.time)},
                            {"section", jsonString(section)},
                            {"track", jsonString(track)},
                            {"driver", jsonString(driver)},
                            {"mph", jsonNumber(entry.mph)}});
        }
        empty = false;
      }
    }
  }
  if (format == DataFormat::json) endJsonArray(out, empty);
  return out;
}

std::string recordsOutput(const std::vector<CurrentRecord>& records, DataFormat format) {
  std::string out;
  if (format == DataFormat::csv) {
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
        appendCsvLine(out, {reportSection(record.section).key, position, track, driver, cp437ToUtf8(record.lapTime),
                            record.mph});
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
