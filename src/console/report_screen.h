#pragma once
// The report drawn on the 80 x 30 screen model, the same wherever it is
// drawn: the console's own screen, the pages a plain run saves, the watch's
// pages.

#include <functional>
#include <string_view>

#include "screen/screen_model.h"
#include "vocabulary/report_row.h"

namespace torvelin {

// Empties `screen` for the report to begin on, in white.
void startReportScreen(ScreenModel& screen);

// Draws `row` from the cursor of `screen`: where the driver's name ends there,
// wrapped or not, places the speed. `writeLine` writes one line from the
// cursor and ends it; a console that sends its text elsewhere as well passes
// its own.
void drawReportRow(ScreenModel& screen, const ReportRow& row, const std::function<void(std::string_view)>& writeLine);
// The same, on `screen` alone.
void drawReportRow(ScreenModel& screen, const ReportRow& row);

}  // namespace torvelin
