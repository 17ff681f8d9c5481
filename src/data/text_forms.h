#pragma once
// The pieces of the forms other programs read, shared by every listing:
// CSV cells and lines (RFC 4180, CR LF), JSON strings, numbers and arrays of
// objects. A CSV text cell that a spreadsheet would take for a formula (one
// that begins with =, +, -, @, a tab or a carriage return) begins with '
// instead.

#include <initializer_list>
#include <string>
#include <string_view>

namespace torvelin {

inline constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

// Whether a spreadsheet would read a cell that begins so as a formula.
bool looksLikeFormula(std::string_view text);
// Whether a CSV field must be quoted: it holds a comma, a quote or a line end.
bool needsQuotes(std::string_view text);
// A text cell as CSV: one that a spreadsheet would read as a formula is
// taken as text by the ' before it.
std::string csvText(std::string_view text);
// The fields, quoted where they need it, and CR LF.
void appendCsvLine(std::string& out, std::initializer_list<std::string_view> fields);

std::string jsonString(std::string_view text);
// The same, added to `quoted`.
void appendJsonString(std::string& quoted, std::string_view text);
// A printed number as a JSON number: JSON wants a digit before the point and
// no + sign.
std::string jsonNumber(std::string_view number);

struct JsonField {
  std::string_view key;
  std::string value;  // already in JSON form
};
// One object of an array: the first one opens the array.
void appendJsonObject(std::string& out, bool first, std::initializer_list<JsonField> fields);
void endJsonArray(std::string& out, bool empty);

}  // namespace torvelin
