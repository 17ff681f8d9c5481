#include "speed/row_format.h"

#include "speed/lap_speed.h"
#include "speed/speed_text.h"

namespace torvelin {
namespace {

constexpr int trackColumn = 23;  // the display name always starts here
constexpr int countedColumnModulus = 256;

// The one layout both channels share; only their column after the name differs.
std::vector<std::string> layOut(const ReportRow& row, int columnAfterName) {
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

std::vector<std::string> formatLogRow(const ReportRow& row) { return layOut(row, countedColumnAfter(row.driverName)); }

std::vector<std::string> formatScreenRow(const ReportRow& row, int columnAfterName) {
  return layOut(row, columnAfterName);
}

}  // namespace torvelin
