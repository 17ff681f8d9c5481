#pragma once
// The watch's status line: a failure that persists, in words, at the foot of
// the page shown, which stays the last one read whole.

#include <string>
#include <vector>

#include "report/failure_guide.h"
#include "screen/screen_model.h"
#include "watch/watch_report.h"

namespace torvelin {

// The status line's colour, light red; the guide's text below it is grey.
inline constexpr int statusColour = 12;
inline constexpr int statusGuideColour = 7;

// What failed and where ("tracks/atlanta/records.txt: Input past end of
// file"), then the guide's entry for its address as --explain gives it, in
// `words`.
std::vector<std::string> statusLines(const WatchFailure& failure, const GuideWords& words);

// `page` with `lines` at the foot of the text window, over what the page has
// there, the first one in statusColour; each line is cut at the screen's
// width.
ScreenModel withStatus(const ScreenModel& page, const std::vector<std::string>& lines);

}  // namespace torvelin
