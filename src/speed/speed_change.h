#pragma once
// The change from one printed speed to another, worked out exactly in
// decimal: the printed texts are what a player reads, and a difference of
// the singles they came from would show digits the report never printed.

#include <string>
#include <string_view>

namespace torvelin {

// `to` minus `from`, two speeds as the report prints them ("-" for a
// negative one, then the digits, in the plain or the exponent form),
// written with a sign: "+1.1107", "-0.05", "+0".
std::string speedChange(std::string_view from, std::string_view to);

}  // namespace torvelin
