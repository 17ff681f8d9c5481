#pragma once

#include <string>

#include "platform/clock.h"

namespace torvelin {

// MM-DD-YYYY, read from the clock at the call.
std::string currentDateText(platform::Clock& clock);
// HH:MM:SS rounded to the nearest second, read from the clock at the call.
// The hours do not wrap: the last half second of the day reads 24:00:00.
std::string currentTimeText(platform::Clock& clock);

}  // namespace torvelin
