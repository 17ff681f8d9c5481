#include "report/report_row_layout.h"

#include <algorithm>

#include "speed/lap_speed.h"
#include "speed/speed_text.h"

namespace torvelin {
namespace {

constexpr int trackColumn = 23;  // where the track's display name begins
constexpr auto padWidth = static_cast<std::size_t>(trackColumn - 1);  // the name and the spaces after it
constexpr int countedColumnModulus = 256;
constexpr std::string_view unit = "mph";
// The speed text (speed/speed_text.h) is the sign position, the digits and
// this space.
constexpr char speedTextEnd = ' ';
constexpr std::size_t displayNameWidth = 31;

// The one layout both channels share; only their column after the name differs.
// Each line is built in one piece, room made for it first: a run lays out
// 96 rows.
std::vector<std::string> layOut(const ReportRow& row, int columnAfterName) {
  const std::string speed = speedText(lapSpeed(*row.track, row.lapTimeText));
  const std::string_view track = row.track->displayName;

  const bool nameFits = nameFitsBeforeTrack(columnAfterName);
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a speed text: "0", a plain number, or the exponent form
// with its sign and two digits.
bool isSpeedDigits(std::string_view digits) {
  std::size_t at = 0;
  const auto run = [&] {
    const std::size_t from = at;
    while (at < digits.size() && isDigit(digits[at])) ++at;
    return at - from;
  };
  const std::size_t whole = run();
  std::size_t fraction = 0;
  if (at < digits.size() && digits[at] == '.') {
    ++at;
    fraction = run();
    if (fraction == 0) return false;
  }
  if (whole == 0 && fraction == 0) return false;
  if (at < digits.size() && digits[at] == 'E') {
    if (digits.size() - at != 4 || (digits[at + 1] != '+' && digits[at + 1] != '-') || !isDigit(digits[at + 2]) ||
        !isDigit(digits[at + 3])) {
      return false;
    }
    at += 4;
  }
  return at == digits.size();
}

bool isSpeedCharacter(char c) { return isDigit(c) || c == '.' || c == 'E' || c == '+' || c == '-'; }

// A line cut before the rest of a row: the track's display name, the speed
// text and the unit.
struct CutRow {
  std::string_view before;
  std::string_view displayName;
  std::string_view mph;
};

// The line cut where the rest of a row would begin, whichever track's name
// stands there.
std::optional<CutRow> cutBeforeRest(std::string_view line) {
  if (!line.ends_with(unit)) return std::nullopt;
  std::string_view body = line.substr(0, line.size() - unit.size());
  if (!body.ends_with(speedTextEnd)) return std::nullopt;
  body.remove_suffix(1);
  std::size_t start = body.size();
  while (start > 0 && isSpeedCharacter(body[start - 1])) --start;
  // The run may have taken a minus in the sign position with it.
  std::size_t digitsStart = start;
  if (digitsStart < body.size() && body[digitsStart] == '-') ++digitsStart;
  if (!isSpeedDigits(body.substr(digitsStart))) return std::nullopt;
  if (digitsStart == 0 || digitsStart - 1 < displayNameWidth) return std::nullopt;
  const std::size_t signAt = digitsStart - 1;
  const char sign = body[signAt];
  if (sign != ' ' && sign != '-') return std::nullopt;
  const std::size_t nameAt = signAt - displayNameWidth;
  return CutRow{body.substr(0, nameAt), body.substr(nameAt, displayNameWidth),
                body.substr(sign == '-' ? signAt : digitsStart)};
}

std::optional<CutRow> cutBeforeRest(std::string_view line, const TrackEntry& track) {
  std::optional<CutRow> cut = cutBeforeRest(line);
  if (!cut || cut->displayName != track.displayName) return std::nullopt;
  return cut;
}

// Where `before` is a name and the spaces the log puts after it up to the
// track's column, the name. Its own trailing spaces cannot be told from the
// padding, so they count as padding; they may have carried the counted
// column past 255 and round to a small one again.
std::optional<std::string_view> nameBeforePadding(std::string_view before) {
  const std::size_t nameEnd = before.find_last_not_of(' ');
  const std::string_view name = nameEnd == std::string_view::npos ? std::string_view{} : before.substr(0, nameEnd + 1);
  const std::size_t spaces = before.size() - name.size();
  const auto column = static_cast<std::size_t>(countedColumnAfter(name));
  for (std::size_t own = 0; own <= spaces; ++own) {
    const std::size_t after = (column + own) % countedColumnModulus;
    if (after <= padWidth && own + padWidth - after == spaces) return name;
  }
  return std::nullopt;
}

}  // namespace

int countedColumnAfter(std::string_view text) {
  // One pass back from the end to the last carriage return, the count taken
  // modulo 256 once: the log's reader asks this of every row's name.
  std::size_t count = 0;
  for (std::size_t at = text.size(); at > 0; --at) {
    const auto c = static_cast<unsigned char>(text[at - 1]);
    if (c >= 32) {
      ++count;
    } else if (c == '\r') {
      break;
    }
  }
  return static_cast<int>(count % countedColumnModulus);
}

bool nameFitsBeforeTrack(int columnAfterName) { return columnAfterName < trackColumn; }

std::vector<std::string> formatLogRow(const ReportRow& row) { return layOut(row, countedColumnAfter(row.driverName)); }

std::vector<std::string> formatScreenRow(const ReportRow& row, int columnAfterName) {
  return layOut(row, columnAfterName);
}

std::string speedField(float speed) {
  std::string text = speedText(speed);
  text.pop_back();
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string_view trimmedName(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::optional<RowFields> parseRow(std::string_view line, const TrackEntry& track) {
  const std::optional<CutRow> cut = cutBeforeRest(line, track);
  if (!cut) return std::nullopt;
  const std::optional<std::string_view> name = nameBeforePadding(cut->before);
  if (!name) return std::nullopt;
  return RowFields{trimmedName(*name), cut->mph};
}

std::optional<RowFields> parseRow(std::string_view nameLine, std::string_view restLine, const TrackEntry& track) {
  const std::optional<CutRow> cut = cutBeforeRest(restLine, track);
  if (!cut || cut->before.size() != padWidth || cut->before.find_first_not_of(' ') != std::string_view::npos ||
      !canBeNameLine(nameLine)) {
    return std::nullopt;
  }
  return RowFields{trimmedName(nameLine), cut->mph};
}

bool canBeNameLine(std::string_view line) { return !nameFitsBeforeTrack(countedColumnAfter(line)); }

std::optional<TrackRow> parseRowOfAnyTrack(std::string_view line) {
  const std::optional<CutRow> cut = cutBeforeRest(line);
  if (!cut) return std::nullopt;
  const TrackTable& tracks = trackTable();
  // Every row of a long log is looked up: the names' first letters tell
  // most tracks apart before a whole name is compared.
  const std::string_view displayName = cut->displayName;
  const auto track = std::ranges::find_if(tracks, [displayName](const TrackEntry& entry) {
    return entry.displayName[0] == displayName[0] && entry.displayName[3] == displayName[3] &&
           entry.displayName == displayName;
  });
  if (track == tracks.end()) return std::nullopt;
  const std::optional<std::string_view> name = nameBeforePadding(cut->before);
  if (!name) return std::nullopt;
  return TrackRow{static_cast<int>(track - tracks.begin()) + 1, {trimmedName(*name), cut->mph}, name->empty()};
}

}  // namespace torvelin
