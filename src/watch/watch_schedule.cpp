/*
 * Keeps the time the next read is due and the time the present failures began, both moved by what
 * the caller reports.
 */
#include "watch/watch_schedule.h"

#include <algorithm>

namespace torvelin {

using std::chrono::milliseconds;

WatchSchedule::WatchSchedule(milliseconds now, WatchTiming timing) : timing_(timing), dueAt_(now) {}

void WatchSchedule::changeSeen(milliseconds now) { dueAt_ = now + timing_.quiet; }

bool WatchSchedule::readDue(milliseconds now) const { return dueAt_ && now >= *dueAt_; }

std::optional<milliseconds> WatchSchedule::untilDue(milliseconds now) const {
  if (!dueAt_) return std::nullopt;
  return std::max(*dueAt_ - now, milliseconds(0));
}

void WatchSchedule::readWhole(milliseconds) {
  dueAt_.reset();
  failingSince_.reset();
  everWhole_ = true;
}

void WatchSchedule::readFailed(milliseconds now) {
  // Retries leave the start alone, so the persistence time runs from the first failure.
  if (!failingSince_) failingSince_ = now;
  // Before anything was read whole, a failure persists at once, so the retry takes slowRetry.
  dueAt_ = now + (failurePersists(now) ? timing_.slowRetry : timing_.retry);
}

bool WatchSchedule::failurePersists(milliseconds now) const {
  return failingSince_ && (!everWhole_ || now - *failingSince_ >= timing_.persistence);
}

}  // namespace torvelin
