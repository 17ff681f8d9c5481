#pragma once
// The records and their history in the forms the program writes them:
// text for a person in 80 columns, CSV (RFC 4180) and JSON for other
// programs. Names and lap times are code page 437 in the game's files and
// UTF-8 here.

#include <string>
#include <vector>

#include "data/current_records.h"
#include "data/record_history.h"
#include "vocabulary/data_format.h"

namespace torvelin {

// Columns date,time,section,track,driver,mph; by section, then track, then
// time.
std::string historyOutput(const RecordHistory& history, DataFormat format);

// Columns section,position,track,driver,lap_time,mph; in report order.
std::string recordsOutput(const std::vector<CurrentRecord>& records, DataFormat format);

}  // namespace torvelin
