#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/report_row.h"

namespace torvelin {

// The column after `text` as a character-counting channel sees it: the
// characters of code 32 or above after the last carriage return, modulo 256.
int countedColumnAfter(std::string_view text);

// A row laid out: one line, or two when the name reaches past column 22.
// The lines carry no line ends. The speed is worked out first, so a failing
// lap time throws before any text exists.

// For the log, which counts the column after the name with
// countedColumnAfter.
std::vector<std::string> formatLogRow(const ReportRow& row);
// For the screen: `columnAfterName` is the console's column after the name
// on its last screen line, which only the console can know exactly.
std::vector<std::string> formatScreenRow(const ReportRow& row, int columnAfterName);

}  // namespace torvelin
