#pragma once
// The watch's status line: a failure that persists, in words, at the foot of
// the page shown, which stays the last one read whole.

#include <string>
#include <vector>

#include "screen/screen_model.h"
#include "report/run_stop.h"
#include "vocabulary/display_colours.h"

namespace torvelin {

// The status line's colour; the guide's text below it is grey.
inline constexpr int statusColour = colours::lightRed;
inline constexpr int statusGuideColour = colours::lightGrey;

// `page` with `lines` at the foot of the text window, over what the page has
// there, the first one in statusColour; each line is cut at the screen's
// width.
ScreenModel withStatus(const ScreenModel& page, const std::vector<std::string>& lines);

}  // namespace torvelin
