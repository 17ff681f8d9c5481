#pragma once
// Character sets for the tests, written out: UTF-8, and ISO-8859-1, whose
// characters are the first 256 of Unicode.

#include <optional>
#include <string>

#include "screen/cp437.h"
#include "screen/glyph_encoding.h"
#include "platform/character_set.h"

namespace torvelin::testing {

class Utf8CharacterSet final : public platform::CharacterSet {
 public:
  std::optional<std::string> encode(char32_t character) const override {
    std::string bytes;
    appendUtf8(bytes, character);
    return bytes;
  }
};

class Latin1CharacterSet final : public platform::CharacterSet {
 public:
  std::optional<std::string> encode(char32_t character) const override {
    if (character > 0xFF) return std::nullopt;
    return std::string(1, static_cast<char>(character));
  }
};

inline GlyphEncoding utf8Glyphs() { return GlyphEncoding(Utf8CharacterSet()); }

}  // namespace torvelin::testing
