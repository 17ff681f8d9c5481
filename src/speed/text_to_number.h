#pragma once

#include <string_view>

namespace torvelin {

// The tolerant text-to-number conversion: reads as much of the text as forms
// a number and ignores the rest. Throws RunFailure ("Overflow",
// "Type mismatch").
double textToNumber(std::string_view text);

}  // namespace torvelin
