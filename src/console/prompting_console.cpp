#include "console/prompting_console.h"

#include "screen/entry_rule.h"

namespace torvelin {

void PromptingConsole::waitForEnter(std::string_view prompt) {
  for (;;) {
    write(prompt);
    if (pages_ != nullptr) pages_->savePage(screen_);
    if (isAcceptableEntry(readEntry())) return;
    writeLineEnd();
    write(redoFromStart);
    writeLineEnd();
  }
}

void PromptingConsole::writeStopText(std::string_view text) {
  const int colour = screen_.colour();
  screen_.setColour(stopTextColour);
  write(text);
  screen_.setColour(colour);
  showStopText();
}

void PromptingConsole::showScreen(const ScreenModel& screen) {
  screen_ = screen;
  showStopText();
}

void PromptingConsole::writeStopLineEnd() {
  writeLineEnd();
  showStopText();
}

}  // namespace torvelin
