#pragma once
// The display's character set: code page 437, every one of its 256 codes
// with a visible glyph, so that no byte of the data is ever sent to a
// terminal as a control.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin {

// The glyph shown for a cell's byte. 0x00 is a blank; the control codes
// 0x01 to 0x1F and 0x7F are their pictures.
char32_t cp437Glyph(std::uint8_t code);

// The code whose glyph is `glyph`, if the code page has it.
std::optional<std::uint8_t> cp437CodeOf(char32_t glyph);

void appendUtf8(std::string& out, char32_t codePoint);

// Whether every byte is printable ASCII, its own glyph and its own UTF-8.
bool isPrintableAscii(std::string_view text);

// Code page 437 text that an editor saved as UTF-8, back in its bytes:
// each character as the code whose glyph it is (Müller as M, 0x81, ller)
// or, where a character is no glyph of the code page, each as the byte
// that Windows-1252 or Latin-1 read it from (M, U+0081, ller: the editor
// took the file for Windows text). None where the text is not UTF-8, is
// ASCII alone, or has a character that neither reading gives back.
std::optional<std::string> cp437FromSavedUtf8(std::string_view text);

// Every byte of `text` as its glyph, in UTF-8: what a person sees on the
// display, with no control byte left.
std::string cp437ToUtf8(std::string_view text);
// The same, added to `out`.
void appendCp437AsUtf8(std::string& out, std::string_view text);

// `text`, in UTF-8, as the codes whose glyphs it shows: a letter the code
// page lacks, and a byte that is no UTF-8, is a question mark.
std::vector<std::uint8_t> cp437CodesOf(std::string_view text);

}  // namespace torvelin
