#include "screen/glyph_encoding.h"

#include "screen/cp437.h"

namespace torvelin {

GlyphEncoding::GlyphEncoding(const platform::CharacterSet& characters) {
  for (std::size_t code = 0; code < bytes_.size(); ++code) {
    bytes_[code] = characters.encode(cp437Glyph(static_cast<std::uint8_t>(code))).value_or("?");
  }
}

}  // namespace torvelin
