#pragma once
// Strict readers of CSV (RFC 4180) and of JSON arrays of flat objects, so
// that the tests check the program's output by reading it back as another
// program would. Each throws std::runtime_error at the first byte the
// grammar does not allow.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::testing {

using CsvRecord = std::vector<std::string>;

// Records end in CR LF, the last one too; a quoted field may hold anything,
// a quote doubled.
inline std::vector<CsvRecord> parseCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  std::size_t at = 0;
  const auto fail = [&](const char* what) { throw std::runtime_error(std::string(what) + " at byte " + std::to_string(at)); };
  while (at < text.size()) {
    CsvRecord record;
    for (;;) {
      std::string field;
      if (text[at] == '"') {
        ++at;
        for (;;) {
          if (at >= text.size()) fail("unterminated quoted field");
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field += text[at++];
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          if (text[at] == '"') fail("quote in an unquoted field");
          field += text[at++];
        }
      }
      record.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (text.substr(at, 2) != "\r\n") fail("record not ended by CR LF");
      at += 2;
      break;
    }
    records.push_back(record);
  }
  return records;
}

// A JSON value of an object in the array: a string's text, or a number's
// text exactly as written, or null (as a number whose text is null).
struct JsonValue {
  bool isNumber = false;
  std::string text;
  bool operator==(const JsonValue&) const = default;
};
using JsonObject = std::map<std::string, JsonValue>;

class JsonArrayParser {
 public:
  explicit JsonArrayParser(std::string_view text) : text_(text) {}

  std::vector<JsonObject> parse() {
    std::vector<JsonObject> objects;
    expect('[');
    if (!take(']')) {
      do {
        objects.push_back(object());
      } while (take(','));
      expect(']');
    }
    space();
    if (at_ != text_.size()) fail("text after the array");
    return objects;
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " at byte " + std::to_string(at_));
  }
  void space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) ++at_;
  }
  bool take(char c) {
    space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail("unexpected character");
  }
  JsonObject object() {
    JsonObject result;
    expect('{');
    if (take('}')) return result;
    do {
      space();
      const std::string key = string();
      expect(':');
      space();
      JsonValue value;
      if (at_ < text_.size() && text_[at_] == '"') {
        value.text = string();
      } else if (text_.substr(at_).starts_with("null")) {
        value = {true, "null"};
        at_ += 4;
      } else {
        value.isNumber = true;
        value.text = number();
      }
      if (!result.emplace(key, value).second) fail("a key given twice");
    } while (take(','));
    expect('}');
    return result;
  }
  std::string string() {
    if (at_ >= text_.size() || text_[at_] != '"') fail("not a string");
    ++at_;
    std::string result;
    for (;;) {
      if (at_ >= text_.size()) fail("unterminated string");
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return result;
      if (c < 0x20) fail("a control character in a string");
      if (c != '\\') {
        result += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) fail("unterminated escape");
      const char escape = text_[at_++];
      switch (escape) {
        case '"': case '\\': case '/': result += escape; break;
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        case 'b': result += '\b'; break;
        case 'f': result += '\f'; break;
        case 'u': {
          if (at_ + 4 > text_.size()) fail("short \\u escape");
          const unsigned code = static_cast<unsigned>(std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16));
          at_ += 4;
          if (code >= 0x80) fail("a \\u escape past ASCII, which the program never writes");
          result += static_cast<char>(code);
          break;
        }
        default: fail("unknown escape");
      }
    }
  }
  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  std::string number() {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (digits() == 0) {
      fail("a number without digits before its point");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) fail("a number without digits after its point");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) fail("an exponent without digits");
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline std::vector<JsonObject> parseJsonArray(std::string_view text) { return JsonArrayParser(text).parse(); }

}  // namespace torvelin::testing
