#pragma once
// What both consoles share: the screen they keep, the prompt that is asked
// again until its answer is acceptable, and the failure stop's plain texts.
// Each console says how its text goes out and where its answers come from.

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/page_sink.h"
#include "screen/screen_model.h"

namespace torvelin {

class PromptingConsole : public Console {
 public:
  void waitForEnter(std::string_view prompt) final;
  void writeStopText(std::string_view text) final;
  void writeStopLineEnd() final;
  void showScreen(const ScreenModel& screen) final;
  const ScreenModel& screen() const final { return screen_; }

 protected:
  // `pages`, where given, receives the screen at every prompt.
  explicit PromptingConsole(PageSink* pages) : pages_(pages) {}

  // Text and line ends from the cursor, on the screen and wherever else the
  // console sends them.
  virtual void write(std::string_view text) = 0;
  virtual void writeLineEnd() = 0;
  // One answer to the prompt just written; throws RunFailure where there is
  // none to be had.
  virtual std::string readEntry() = 0;
  // Brings the display up to the screen after the stop's texts.
  virtual void showStopText() {}

  // Whether the screen is kept for the pages; a console whose display is not
  // the screen need not draw it otherwise.
  bool savesPages() const { return pages_ != nullptr; }

  ScreenModel screen_;

 private:
  PageSink* pages_;
};

}  // namespace torvelin
