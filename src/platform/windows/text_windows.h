#pragma once
// The program's texts are UTF-8 where the system's wide calls take UTF-16.

#include <string>
#include <string_view>

namespace torvelin::platform {

// Throws SystemError (missingFile: no file can have such a name) for text
// that is not UTF-8.
std::wstring wideFromUtf8(std::string_view text);
// For showing: a byte that is no part of UTF-8 becomes U+FFFD.
std::wstring wideShownFromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf8FromWide(std::wstring_view text);

}  // namespace torvelin::platform
