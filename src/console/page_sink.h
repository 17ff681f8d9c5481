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
  // The pages from here on are the same pages afresh, as the watch shows
  // them again after each change: the first takes the first one's place, and
  // so on. A sink that does not number its pages need do nothing.
  virtual void startOver() noexcept {}
};

}  // namespace torvelin
