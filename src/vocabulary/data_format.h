#pragma once

namespace torvelin {

// The forms the program writes its records and their history in: text for a
// person, CSV and JSON for other programs.
enum class DataFormat { text, csv, json };

}  // namespace torvelin
