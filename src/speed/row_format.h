#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/report_row.h"

namespace torvelin {

inline constexpr int logLineWidth = 255;
inline constexpr int screenLineWidth = 80;

// The column after `text` as a character-counting channel sees it: the
// characters of code 32 or above after the last carriage return, modulo 256.
int countedColumnAfter(std::string_view text);

// Lays a row out: one line, or two when the name reaches past column 22.
// The lines carry no line ends. Works the speed out first, so a failing
// lap time throws before any text exists.
//
// For the log (width 255) the column after the name is countedColumnAfter;
// for the display (width 80) it is the console's column after the name on
// its last screen line, which only the console can know exactly and so
// passes in.
std::vector<std::string> formatRow(const ReportRow& row, int lineWidth);
std::vector<std::string> formatRow(const ReportRow& row, int lineWidth, int columnAfterName);

}  // namespace torvelin
