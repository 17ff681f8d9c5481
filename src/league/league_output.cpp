/*
 * Writes a league's standings and track placings as text for people or as CSV or JSON for
 * programs. The text goes through appendRow, which fits each row into the line width and wraps
 * what is too long; standingsLines and trackLines cut that same text into lines, so they agree
 * with the full text output. leagueOutput picks the form, and for CSV and JSON writes one record
 * for each placing, track by track. Order and places come from the League as given: nothing is
 * sorted or computed here.
 */
#include "league/league_output.h"

#include <algorithm>
#include <optional>

#include "data/record_history.h"
#include "data/text_forms.h"
#include "league/printable_name.h"
#include "screen/cp437.h"

namespace torvelin {
namespace {

constexpr std::size_t lineWidth = 80;
constexpr std::size_t nameWidth = 26;
constexpr std::size_t placeWidth = 6;
// The place, two spaces, the name, two spaces.
constexpr std::size_t restColumn = placeWidth + 2 + nameWidth + 2;
constexpr std::size_t overflowIndent = 4;

// The byte at which `text` has taken `columns` columns.
std::size_t afterColumns(std::string_view text, std::size_t columns) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and take no column, so the cut falls
  // before a character, never inside one. For "é1" and one column the result is 2, the byte where
  // the 1 begins. A text with fewer columns gives its whole size.
  std::size_t at = 0;
  for (std::size_t taken = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (taken++ == columns) break;
  }
  return at;
}

std::string leftAligned(const std::string& text, std::size_t width) {
  // Counted in columns, not bytes: a name with accented letters has more bytes than columns and
  // would be padded too little. A text already too wide is returned whole.
  const std::size_t columns = columnsOf(text);
  return columns < width ? text + std::string(width - columns, ' ') : text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  const std::size_t columns = columnsOf(text);
  return columns < width ? std::string(width - columns, ' ') + text : text;
}

void appendLine(std::string& out, std::string line) {
  // For a line of spaces alone, npos + 1 is 0 and the line becomes empty.
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
}

// `text` after `prefix`, within the width: words wrap to lines indented to
// `indent`, and a word too long for a line is cut where it ends.
void appendWrapped(std::string& out, std::string prefix, std::string_view text, std::size_t indent) {
  // A text that fits goes out untouched. Padded columns depend on this, as the wrapping below
  // drops runs of spaces.
  if (columnsOf(prefix) + columnsOf(text) <= lineWidth) {
    appendLine(out, prefix + std::string(text));
    return;
  }
  std::string line = std::move(prefix);
  bool lineHasWord = false;
  while (!text.empty()) {
    // Two spaces in a row give an empty word, which the inner loop skips.
    const std::size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    while (!word.empty()) {
      // The space that would go before the word counts as used.
      const std::size_t used = columnsOf(line) + (lineHasWord ? 1 : 0);
      const std::size_t room = used < lineWidth ? lineWidth - used : 0;
      if (columnsOf(word) <= room) {
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
        break;
      }
      // The line is full for this word: it is written out, and the same word is tried again on a
      // fresh one. `indent` must be less than lineWidth, or a fresh line would have no room either
      // and the loop would not end.
      if (lineHasWord || room == 0) {
        appendLine(out, line);
        line.assign(indent, ' ');
        lineHasWord = false;
        continue;
      }
      // The word is longer than an empty line's room, so it is cut. After an indent of 36 there is
      // room for 44 columns, and a word of 100 goes out as 44, 44 and 12.
      const std::size_t cut = afterColumns(word, room);
      line += word.substr(0, cut);
      word.remove_prefix(cut);
      appendLine(out, line);
      line.assign(indent, ' ');
    }
  }
  appendLine(out, line);
}

// One row: the place, the name in its column, and `rest` from restColumn
// on. A name too long for its column takes lines of its own, and `rest`
// follows on the next line in its place; a `rest` too long for the line
// wraps below it.
void appendRow(std::string& out, const std::string& place, const std::string& name, std::string_view rest) {
  std::string lead = rightAligned(place, placeWidth) + "  ";
  if (columnsOf(name) > nameWidth) {
    std::string_view left = name;
    while (!left.empty()) {
      // The lead is digits, a dash or spaces, so its bytes are its columns. With a lead of 8, a
      // name of 100 columns takes lines of 72 and 28.
      const std::size_t cut = afterColumns(left, lineWidth - lead.size());
      appendLine(out, lead + std::string(left.substr(0, cut)));
      left.remove_prefix(cut);
      // The place stands on the first line alone; later lines keep its width in spaces.
      lead.assign(placeWidth + 2, ' ');
    }
    appendWrapped(out, std::string(restColumn, ' '), rest, restColumn);
  } else {
    appendWrapped(out, lead + leftAligned(name, nameWidth) + "  ", rest, restColumn);
  }
}

std::string placeText(std::optional<int> place) { return place ? std::to_string(*place) : "-"; }

// A number with its point, or its exponent, in one column: what comes
// before it right-aligned to `wholeWidth`, the rest left-aligned after it;
// none where it does not fit.
std::optional<std::string> pointAligned(const std::string& number, std::size_t wholeWidth, std::size_t restWidth) {
  // A number with neither point nor exponent counts as all whole part. With widths 4 and 8,
  // "123.45" gets one space before it and five after, 12 columns in all. An empty number gives 12
  // spaces.
  const std::size_t point = std::min(number.find_first_of(".E"), number.size());
  if (point > wholeWidth || number.size() - point > restWidth) return std::nullopt;
  return std::string(wholeWidth - point, ' ') + number + std::string(restWidth - (number.size() - point), ' ');
}

// Together 9 + 12 + 12 + 9 = 42 columns, within the 44 that restColumn leaves of the line.
// Widening one by more than 2 in all would make full rows wrap.
constexpr std::size_t timeWidth = 9, mphWhole = 4, mphRest = 8, gapWhole = 4, gapRest = 8, secondsWidth = 9;

// The lap's columns, or where one of them is too wide for its column (only
// absurd lap times give one), the same as words.
std::string lapColumns(const TrackLap& lap, const Placing& placing, bool fastest) {
  const std::string time = cp437ToUtf8(lap.lapTime);
  const std::optional<std::string> mph = pointAligned(lap.mph, mphWhole, mphRest);
  const std::optional<std::string> gap = pointAligned(placing.gapMph, gapWhole, gapRest);
  // One misfit turns the whole row into words, since a single wide value would push the later
  // columns out of line.
  if (columnsOf(time) > timeWidth || !mph || !gap || placing.gapSeconds.size() > secondsWidth) {
    std::string words = "lap time " + time + ", " + lap.mph + " mph";
    if (!fastest) words += ", gap " + placing.gapMph + " mph, " + placing.gapSeconds + " s";
    return words;
  }
  std::string columns = leftAligned(time, timeWidth) + *mph;
  if (!fastest) columns += *gap + rightAligned(placing.gapSeconds, secondsWidth);
  return columns;
}

std::string standingsText(const League& league) {
  std::string out;
  appendLine(out, " place  " + leftAligned("player", nameWidth) + "      won  places  times");
  for (const Standing& standing : league.standings) {
    appendRow(out, std::to_string(standing.place), shownPlayerName(league, standing.player),
              rightAligned(std::to_string(standing.wins), 5) + rightAligned(std::to_string(standing.placeSum), 8) +
                  rightAligned(std::to_string(standing.timedTracks), 7));
  }
  return out;
}

std::string trackText(const League& league, std::size_t track) {
  std::string out;
  // The headings use the same width constants as lapColumns, so a changed width moves both.
  appendLine(out, " place  " + leftAligned("player", nameWidth) + "  " + leftAligned("lap time", timeWidth) +
                      rightAligned("mph", mphWhole + mphRest) + rightAligned("gap mph", gapWhole + gapRest) +
                      rightAligned("gap s", secondsWidth));
  // The first row counts as the fastest and shows no gaps. This goes by the row's order, not its
  // place: a second row that shares the first place still shows its gaps.
  bool first = true;
  for (const Placing& placing : league.tracks[track]) {
    const TrackLap& lap = league.players[placing.player].laps[track];
    const std::string rest = lap.timed ? lapColumns(lap, placing, first) : noTimeReason(lap);
    appendRow(out, placeText(placing.place), shownPlayerName(league, placing.player), rest);
    first = false;
  }
  return out;
}

// `text` must end with a line feed, as appendLine leaves it: otherwise npos + 1 would send `start`
// back to 0. Blank lines are kept as empty strings.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string leagueText(const League& league) {
  std::string out = standingsTitle(league) + "\n\n" + standingsText(league);
  for (std::size_t t = 0; t < trackCount; ++t) {
    out += '\n';
    out += trackName(trackTable()[t]);
    out += "\n\n";
    out += trackText(league, t);
  }
  return out;
}

// A gap as a number for other programs: without the + sign.
std::string gapNumber(const std::string& gap) { return gap.starts_with('+') ? gap.substr(1) : gap; }

std::string noTimeLine(const League& league, std::size_t player, const TrackLap& lap) {
  if (lap.timed) return {};
  std::string line;
  // The path is put before the reason where the lap has one; otherwise the reason stands alone.
  if (!lap.path.empty()) line += printableName(league.players[player].source) + "/" + lap.path + ": ";
  return line + noTimeReason(lap);
}

}  // namespace

std::string standingsTitle(const League& league) {
  const std::size_t count = league.players.size();
  return "Standings of " + std::to_string(count) + (count == 1 ? " player" : " players");
}

std::vector<std::string> standingsLines(const League& league) { return linesOf(standingsText(league)); }

std::vector<std::string> trackLines(const League& league, std::size_t track) {
  return linesOf(trackText(league, track));
}

// Players whose names are shared are told apart by their source in parentheses. With an empty
// name, the source stands alone.
std::string shownPlayerName(const League& league, std::size_t player) {
  const std::string name = cp437ToUtf8(league.names[player]);
  if (!league.nameShared[player]) return name;
  const std::string source = enclosed("(", printableName(league.players[player].sourceName), ")");
  return name.empty() ? source : enclosed(name, " ", source);
}

// With an address, the reason also gives the option that explains it.
std::string noTimeReason(const TrackLap& lap) {
  return lap.address.empty() ? lap.message : lap.message + " (--explain " + lap.address + ")";
}

std::string leagueOutput(const League& league, DataFormat format, CsvStart start) {
  // `start` matters to CSV alone: text leaves here, and JSON never gets the byte order mark.
  if (format == DataFormat::text) return leagueText(league);
  std::string out;
  if (format == DataFormat::csv) {
    if (start == CsvStart::byteOrderMark) out += byteOrderMark;
    // The order here must match the fields of the line written for each placing below.
    appendCsvLine(out, {"track", "place", "player", "folder", "lap_time", "mph", "gap_mph", "gap_seconds", "no_time"});
  }
  // Runs across the tracks, not anew for each, since they share one JSON array. If no placing
  // comes at all it is still true at the end, and endJsonArray writes an empty array.
  bool first = true;
  for (std::size_t t = 0; t < trackCount; ++t) {
    const std::string_view track = trackName(trackTable()[t]);
    for (const Placing& placing : league.tracks[t]) {
      const LeaguePlayer& player = league.players[placing.player];
      const TrackLap& lap = player.laps[t];
      const std::string name = shownPlayerName(league, placing.player);
      const std::string place = placing.place ? std::to_string(*placing.place) : "";
      const std::string lapTime = lap.timed ? cp437ToUtf8(lap.lapTime) : "";
      const std::string reason = noTimeLine(league, placing.player, lap);
      if (format == DataFormat::csv) {
        // Speeds and gaps go in without csvText, which would put a ' before a negative gap and
        // make it text. gapNumber takes the + away for the same reason: a cell that begins with it
        // reads as a formula. Unlike the text form, the first row's gaps are written here as the
        // placing holds them.
        appendCsvLine(out, {track, place, csvText(name), csvText(printableName(player.source)), csvText(lapTime), lap.mph,
                            gapNumber(placing.gapMph), gapNumber(placing.gapSeconds), csvText(reason)});
      } else {
        // JSON has no empty number, so a missing value becomes null where CSV leaves the cell
        // empty.
        const auto numberOrNull = [](const std::string& number) {
          return number.empty() ? std::string("null") : jsonNumber(number);
        };
        appendJsonObject(out, first,
                         {{"track", jsonString(track)},
                          {"place", place.empty() ? "null" : place},
                          {"player", jsonString(name)},
                          {"folder", jsonString(printableName(player.source))},
                          {"lap_time", lap.timed ? jsonString(lapTime) : "null"},
                          {"mph", numberOrNull(lap.mph)},
                          {"gap_mph", numberOrNull(placing.gapMph)},
                          {"gap_seconds", numberOrNull(placing.gapSeconds)},
                          {"no_time", lap.timed ? "null" : jsonString(reason)}});
      }
      first = false;
    }
  }
  if (format == DataFormat::json) endJsonArray(out, first);
  return out;
}

}  // namespace torvelin
