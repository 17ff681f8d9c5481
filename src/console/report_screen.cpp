#include "console/report_screen.h"

#include <string>
#include <vector>

#include "report/report_row_layout.h"
#include "vocabulary/display_colours.h"

namespace torvelin {

void startReportScreen(ScreenModel& screen) {
  screen.clear();
  screen.setColour(colours::white);
}

void drawReportRow(ScreenModel& screen, const ReportRow& row, const std::function<void(std::string_view)>& writeLine) {
  // Laid out whole before the first line changes the cursor.
  const std::vector<std::string> lines = formatScreenRow(row, screen.columnAfter(row.driverName));
  for (const std::string& line : lines) writeLine(line);
}

void drawReportRow(ScreenModel& screen, const ReportRow& row) {
  drawReportRow(screen, row, [&screen](std::string_view line) {
    screen.write(line);
    screen.lineEnd();
  });
}

}  // namespace torvelin
