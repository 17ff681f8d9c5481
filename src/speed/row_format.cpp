#include "speed/row_format.h"

#include "speed/lap_speed.h"
#include "speed/speed_text.h"

namespace torvelin {
namespace {

constexpr int trackColumn = 23;  // the display name always starts here
constexpr int countedColumnModulus = 256;

// The one layout both channels share; only their column after the name differs.
// Each line is built in one piece, room made for it first: a run lays out
// 96 rows.
std::vector<std::string> layOut(const ReportRow& row, int columnAfterName) {
  const std::string speed = speedText(lapSpeed(*row.track, row.lapTimeText));
  constexpr std::string_view unit = "mph";
  const std::string_view track = row.track->displayName;

  constexpr auto padWidth = static_cast<std::size_t>(trackColumn - 1);
  const bool nameFits = columnAfterName < trackColumn;
  const std::size_t pad = nameFits ? padWidth - static_cast<std::size_t>(columnAfterName) : padWidth;
  std::vector<std::string> lines;
  lines.reserve(nameFits ? 1 : 2);
  if (!nameFits) lines.push_back(row.driverName);
  std::string& line = lines.emplace_back();
  line.reserve((nameFits ? row.driverName.size() : 0) + pad + track.size() + speed.size() + unit.size());
  if (nameFits) line += row.driverName;
  line.append(pad, ' ');
  line += track;
  line += speed;
  line += unit;
  return lines;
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
