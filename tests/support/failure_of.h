#pragma once
// The outcome of a step that may end the run, as one comparable text.

#include <functional>
#include <string>

#include "vocabulary/run_failure.h"

namespace torvelin::testing {

// The message of the RunFailure that `action` raises, or "no failure" when it
// completes.
inline std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return std::string(failure.message());
  }
  return "no failure";
}

}  // namespace torvelin::testing
