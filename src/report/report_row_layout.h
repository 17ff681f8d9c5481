#pragma once
// The report row as text, written and read back: the one place that knows
// its layout. In columns numbered from 1: the driver's name, spaces up to
// column 23 where the track's display name begins, the speed text (the sign
// position, the digits and a space) and "mph". A name that reaches past
// column 22 takes a line of its own, and the rest follows on the next line
// from column 23. The lines carry no line ends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/report_row.h"
#include "vocabulary/track_table.h"

namespace torvelin {

// The column after `text` as a character-counting channel sees it: the
// characters of code 32 or above after the last carriage return, modulo 256.
int countedColumnAfter(std::string_view text);

// Whether a name after which a channel stands at `columnAfterName` leaves
// room for the rest of its row on the same line.
bool nameFitsBeforeTrack(int columnAfterName);

// A row laid out: one line, or two where the name does not fit. The speed
// is worked out first, so a failing lap time throws before any text exists.

// For the log, which counts the column after the name with
// countedColumnAfter.
std::vector<std::string> formatLogRow(const ReportRow& row);
// For the screen: `columnAfterName` is the console's column after the name
// on its last screen line, which only the console can know exactly.
std::vector<std::string> formatScreenRow(const ReportRow& row, int columnAfterName);

// The speed as a row read back and the data forms give it: the speed text
// without the sign position's space and the space after, so "-" for a
// negative speed, then the digits.
std::string speedField(float speed);

// A name as a row read back gives it: without the spaces around it, since
// the row cannot tell a name's own spaces from its padding.
std::string_view trimmedName(std::string_view name);

// What a row of the log's layout reads back as; views into its lines.
struct RowFields {
  std::string_view driver;  // trimmed
  std::string_view mph;     // as speedField gives it
};

// `line` read as the one-line row of `track`, or none where it is not one.
std::optional<RowFields> parseRow(std::string_view line, const TrackEntry& track);
// A long name's line and the line after it read as the two-line row of
// `track`: the name reaches past the track's column as the log counts it,
// and the second line is spaces up to that column and the rest of the row.
std::optional<RowFields> parseRow(std::string_view nameLine, std::string_view restLine, const TrackEntry& track);

// Whether `line` can be the name line of a two-line row in the log.
bool canBeNameLine(std::string_view line);

}  // namespace torvelin
