#pragma once

#include "screen/screen_model.h"

namespace torvelin {

// Takes the pages a player is meant to see: the screen at every prompt, once
// the prompt is written and before its answer is read, and once the failure
// stop has written its texts. Never fails the run: a sink keeps its own faults.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void savePage(const ScreenModel& screen) noexcept = 0;
};

}  // namespace torvelin
