#pragma once
// What the report log's tests share.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "log/report_log.h"
#include "vocabulary/run_failure.h"

namespace torvelin {

inline std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return std::string(failure.message());
  }
  return "no failure";
}

inline void writeBlock(ReportLog& log, std::initializer_list<std::string_view> lines) {
  log.openLogBlock();
  for (std::string_view line : lines) log.writeLogLine(line);
  log.closeLogBlock();
}

}  // namespace torvelin
