#pragma once
// A name from elsewhere (a folder's, a zip's or one of its entries') as
// words on a terminal can show it: UTF-8 as it is, and a control character
// or a byte that is no UTF-8 as a question mark, so that no name can move
// the cursor or change the colours.

#include <string>
#include <string_view>
#include <vector>

namespace torvelin {

std::string printableName(std::string_view name);

// A few of `names`, sorted and printable, for words that say what a folder
// holds: "a, b, c, d, e and 3 more".
std::string someNames(std::vector<std::string> names);

// `text` between two others, as "'name'" or "(name)".
std::string enclosed(std::string_view before, std::string_view text, std::string_view after);

// The columns `text`, in UTF-8, takes: one a character.
std::size_t columnsOf(std::string_view text);

}  // namespace torvelin
