#pragma once

#include <string_view>

namespace torvelin {

// Whether an answer to a prompt is one acceptable input item: leading blanks
// skipped; a quoted item may be followed by blanks only; an unquoted one may
// hold no comma.
bool isAcceptableEntry(std::string_view entry);

}  // namespace torvelin
