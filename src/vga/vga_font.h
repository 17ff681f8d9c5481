#pragma once
// The display's 256 glyphs of 8 x 16 pixels in code page 437 order, so that
// glyph n draws code n. Each glyph is 16 bytes, the top pixel row first; in a
// row's byte the leftmost pixel is the top bit. Built in from the VGA BIOS font
// of DOSBox's source (Debian's dosbox source package), the glyphs players see.

#include <array>
#include <cstddef>
#include <cstdint>

namespace torvelin {

inline constexpr int glyphWidth = 8;
inline constexpr int glyphHeight = 16;
inline constexpr std::size_t vgaFontBytes = 256 * glyphHeight;

extern const std::array<std::uint8_t, vgaFontBytes> vgaFont;

}  // namespace torvelin
