#pragma once
// The programs' icon, drawn as the display draws its text: a checkered flag
// over "TV" on black, the top left of a screen with these rows written from
// its first cell, 32 pixels square. The Windows icon and the page's icons
// are drawn from it.

#include <string_view>
#include <utility>

#include "vocabulary/display_colours.h"

namespace torvelin::icon {

inline constexpr int size = 32;
inline constexpr std::pair<int, std::string_view> rows[] = {{colours::white, "\xDC\xDF\xDC\xDF"},
                                                            {colours::yellow, " TV "}};

}  // namespace torvelin::icon
