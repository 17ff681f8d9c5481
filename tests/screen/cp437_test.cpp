// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace torvelin {
namespace {

// Each byte as its glyph, one at a time.
std::string glyphByGlyph(std::string_view text) {
  std::string out;
  for (const char c : text) appendUtf8(out, cp437Glyph(static_cast<std::uint8_t>(c)));
  return out;
}

// A byte that is not plain ASCII, anywhere in texts of every length around
// the eight bytes looked at together, is its glyph, and so is every other.
TEST(Cp437, EveryByteIsItsGlyphWhereverItStands) {
  for (const char special : {'\x00', '\x09', '\x1f', '\x7f', '\x80', '\x81', '\xff'}) {
    for (std::size_t length = 1; length <= 17; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = special;
        SCOPED_TRACE(testing::Message() << length << " bytes, " << at << ": " << static_cast<int>(special));
        EXPECT_EQ(glyphByGlyph(text), cp437ToUtf8(text));
      }
    }
  }
  const std::string printable = " !~Zz09 and a name of twenty-odd characters";
  EXPECT_EQ(printable, cp437ToUtf8(printable));
}

TEST(Cp437, ATextAnEditorSavedInUtf8ReadsBackAsItsBytes) {
  const struct Case {
    const char* label;
    std::string saved;
    std::optional<std::string> bytes;
  } cases[] = {
      {"code page 437 letters", "M\xc3\xbcller \xe2\x95\x94\xc3\x9f\xe2\x97\x99", "M\x81ller \xc9\xe1\x0a"},
      {"read as Windows-1252 first", "Kimi \xc5\xbd\xe2\x80\x9d \xe2\x82\xac", "Kimi \x8e\x94 \x80"},
      {"read as Latin-1 first", "\xc2\x81\xc2\x9b\xc3\xbc", "\x81\x9b\xfc"},
      {"plain ASCII, nothing to undo", "Player One", std::nullopt},
      {"no UTF-8: a code page 437 byte alone", "M\x81ller", std::nullopt},
      {"no UTF-8: an overlong form", "\xc0\xaf", std::nullopt},
      {"no UTF-8: cut short", "M\xc3", std::nullopt},
      {"a character neither reading gives back", "\xe4\xb8\xad", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.bytes, cp437FromSavedUtf8(c.saved));
  }
}

}  // namespace
}  // namespace torvelin
