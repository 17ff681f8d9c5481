/*
 * Lays status lines over a copy of a page, so the caller's page stays as it was.
 */
#include "watch/watch_status.h"

#include <algorithm>


namespace torvelin {

ScreenModel withStatus(const ScreenModel& page, const std::vector<std::string>& lines) {
  ScreenModel shown = page;
  const int colour = shown.colour();
  const int count = std::min(static_cast<int>(lines.size()), windowRows);
  for (int index = 0; index < count; ++index) {
    // Two lines take rows windowRows - 1 and windowRows. The row is blanked first, or a short line
    // would leave page text beside it.
    const int row = windowRows - count + 1 + index;
    shown.setColour(index == 0 ? statusColour : statusGuideColour);
    shown.moveCursor(row, 1);
    shown.write(std::string(screenColumns, ' '));
    shown.moveCursor(row, 1);
    const std::string& line = lines[static_cast<std::size_t>(index)];
    shown.write(std::string_view(line).substr(0, screenColumns));
  }
  shown.setColour(colour);
  return shown;
}

}  // namespace torvelin
