/*
 * Builds CSV and JSON text piece by piece, mostly by appending to a string the caller owns. For
 * CSV, csvText guards a text cell against being read as a formula, and appendCsvLine then quotes
 * whatever needs it. For JSON, the caller puts values into JSON form with jsonString or
 * jsonNumber, passes them to appendJsonObject and closes with endJsonArray.
 */
#include "data/text_forms.h"

namespace torvelin {

bool looksLikeFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

bool needsQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

namespace {

void appendCsvField(std::string& out, std::string_view text) {
  if (!needsQuotes(text)) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

// Meant for text, not numbers: -1.5 would get the ' as well. Quoting is left to appendCsvLine.
std::string csvText(std::string_view text) {
  std::string cell;
  if (looksLikeFormula(text)) cell += '\'';
  cell += text;
  return cell;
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

void appendJsonString(std::string& quoted, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  quoted += '"';
  // The characters that need no escape go in runs.
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    // Compared as unsigned, so the bytes of UTF-8 characters from 0x80 up pass through unescaped.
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
}

std::string jsonString(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  appendJsonString(quoted, text);
  return quoted;
}

// "+.52" gives 0.52 and "-.5" gives -0.5.
std::string jsonNumber(std::string_view number) {
  if (number.starts_with('+')) number.remove_prefix(1);
  const bool negative = number.starts_with('-');
  const std::string_view digits = negative ? number.substr(1) : number;
  return std::string(negative ? "-" : "") + (digits.starts_with('.') ? "0" : "") + std::string(digits);
}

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

// With no object written, nothing has opened the array, so both brackets come from here.
void endJsonArray(std::string& out, bool empty) { out += empty ? "[]\n" : "\n]\n"; }

}  // namespace torvelin
