#include "speed/row_format.h"

#include "speed/lap_speed.h"
#include "speed/speed_text.h"

namespace torvelin {
namespace {

constexpr int trackColumn = 23;  // the display name always starts here
constexpr int countedColumnModulus = 256;

// The column after a name on a line that wraps every `width` characters,
// counting every character as one cell.
int wrappedColumnAfter(std::string_view name, int width) {
  if (name.empty()) return 0;
  if (width <= 0) return static_cast<int>(name.size());  // nothing wraps
  return static_cast<int>((name.size() - 1) % static_cast<std::size_t>(width)) + 1;
}

}  // namespace

int countedColumnAfter(std::string_view text) {
  const std::size_t lastReturn = text.rfind('\r');
  const std::string_view counted = lastReturn == std::string_view::npos ? text : text.substr(lastReturn + 1);
  int column = 0;
  for (const char c : counted) {
    if (static_cast<unsigned char>(c) >= 32) column = (column + 1) % countedColumnModulus;
  }
  return column;
}

std::vector<std::string> formatRow(const ReportRow& row, int lineWidth) {
  const int column = lineWidth == logLineWidth ? countedColumnAfter(row.driverName)
                                               : wrappedColumnAfter(row.driverName, lineWidth);
  return formatRow(row, lineWidth, column);
}

std::vector<std::string> formatRow(const ReportRow& row, int /*lineWidth*/, int columnAfterName) {
  const float speed = lapSpeed(*row.track, row.lapTimeText);
  std::string tail(row.track->displayName);
  tail += speedText(speed);
  tail += "mph";

  constexpr auto padWidth = static_cast<std::size_t>(trackColumn - 1);
  if (columnAfterName < trackColumn) {
    std::string line = row.driverName;
    line.append(padWidth - static_cast<std::size_t>(columnAfterName), ' ');
    line += tail;
    return {line};
  }
  return {row.driverName, std::string(padWidth, ' ') + tail};
}

}  // namespace torvelin
