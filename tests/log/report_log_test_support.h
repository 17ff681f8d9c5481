#pragma once
// What the report log's tests share.

#include <initializer_list>
#include <string_view>

#include "log/report_log.h"
#include "support/failure_of.h"

namespace torvelin {

using testing::failureOf;

inline void writeBlock(ReportLog& log, std::initializer_list<std::string_view> lines) {
  log.openLogBlock();
  for (std::string_view line : lines) log.writeLogLine(line);
  log.closeLogBlock();
}

}  // namespace torvelin
