#pragma once
// The records, their history and a league as a spreadsheet's workbook
// (.xlsx), written with libxlsxwriter: one sheet a section, and for a league
// the standings first and then a sheet a track. Names and lap times are text
// cells, so that no name becomes a number or a formula; speeds and gaps are
// numbers shown with the digits the report prints; dates and times are
// dates. Each sheet's header row is frozen and filtered, and its columns are
// as wide as what they hold. The history's sheets each have a line chart of
// the speeds.

#include <stdexcept>
#include <string>
#include <vector>

#include "data/current_records.h"
#include "data/record_history.h"
#include "league/league_table.h"

namespace torvelin {

// The library refused to write the workbook, with its reason.
class WorkbookFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most rows a sheet holds below its header.
inline constexpr std::size_t sheetRowLimit = 1'048'575;

// Each writes the whole workbook to the file at `path`. Throws
// WorkbookFailure, and HistoryTooLong for a section with more changes than
// a sheet holds.
void writeRecordsWorkbook(const std::vector<CurrentRecord>& records, const std::string& path);
void writeHistoryWorkbook(const RecordHistory& history, const std::string& path);
void writeLeagueWorkbook(const League& league, const std::string& path);

}  // namespace torvelin
