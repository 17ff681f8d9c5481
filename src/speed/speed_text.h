#pragma once

#include <string>

namespace torvelin {

// The printed form of a single: sign position, up to 7 digits, one space.
std::string speedText(float value);

}  // namespace torvelin
