#pragma once
// How the code page 437 glyphs reach the terminal: each glyph in the
// terminal's character set, and "?" where that set lacks it, so that a
// terminal is never sent bytes it would show as something else.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace torvelin {

class GlyphEncoding {
 public:
  explicit GlyphEncoding(const platform::CharacterSet& characters);

  // The bytes that show the glyph of `code`.
  std::string_view bytesOf(std::uint8_t code) const { return bytes_[code]; }

 private:
  std::array<std::string, 256> bytes_;
};

}  // namespace torvelin
