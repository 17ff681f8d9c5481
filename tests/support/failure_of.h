#pragma once
// The outcome of a step that may end the run, as one comparable text.

#include <functional>
#include <optional>
#include <string>

#include "vocabulary/run_failure.h"

namespace torvelin::testing {

// The RunFailure that `action` raises, whole; none when it completes.
inline std::optional<RunFailure> raisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// The message of the RunFailure that `action` raises, or "no failure" when it
// completes.
inline std::string failureOf(const std::function<void()>& action) {
  const std::optional<RunFailure> failure = raisedBy(action);
  return failure ? std::string(failure->message()) : "no failure";
}

}  // namespace torvelin::testing
