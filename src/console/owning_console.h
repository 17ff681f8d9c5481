#pragma once
// A screen console together with what it draws on and prints to, kept until
// the console ends. `Parts` is built first and ends last: it gives the
// console its device() and printer().

#include <utility>

#include "console/screen_console.h"

namespace torvelin {

template <typename Parts>
class OwningConsole final : public Console {
 public:
  template <typename... PartArguments>
  OwningConsole(platform::StandardStreams& streams, PageSink* pages, PartArguments&&... partArguments)
      : parts_(std::forward<PartArguments>(partArguments)...),
        console_(parts_.device(), streams, parts_.printer(), pages) {}

  void prepareScreen() override { console_.prepareScreen(); }
  void clearScreen() override { console_.clearScreen(); }
  void setColour(int colour) override { console_.setColour(colour); }
  void writeScreenLine(std::string_view text) override { console_.writeScreenLine(text); }
  void writeScreenRow(const ReportRow& row) override { console_.writeScreenRow(row); }
  void waitForEnter(std::string_view prompt) override { console_.waitForEnter(prompt); }
  void checkKeyboard() override { console_.checkKeyboard(); }
  void restoreDisplay() override { console_.restoreDisplay(); }
  void writeStopText(std::string_view text) override { console_.writeStopText(text); }
  void writeStopLineEnd() override { console_.writeStopLineEnd(); }
  bool isInteractive() const override { return console_.isInteractive(); }
  void discardTypeAhead() override { console_.discardTypeAhead(); }
  void waitForKeyPress() override { console_.waitForKeyPress(); }
  const ScreenModel& screen() const override { return console_.screen(); }
  void writeAfterRestore(std::string_view line) override { console_.writeAfterRestore(line); }

 private:
  Parts parts_;
  ScreenConsole console_;
};

}  // namespace torvelin
