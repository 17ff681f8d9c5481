#pragma once

namespace torvelin {

// The forms the program writes its records and their history in: text for a
// person, CSV and JSON for other programs, and a spreadsheet's workbook.
enum class DataFormat { text, csv, json, xlsx };

}  // namespace torvelin
