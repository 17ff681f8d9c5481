#pragma once

#include "console/console.h"
#include "report/report_output.h"

namespace torvelin {

// The report's two channels joined into the one output the run writes to.
class ReportChannels final : public ReportOutput {
 public:
  ReportChannels(LogChannel& log, ScreenChannel& screen) : log_(log), screen_(screen) {}

  void openLogBlock() override { log_.openLogBlock(); }
  void writeLogLine(std::string_view text) override { log_.writeLogLine(text); }
  void writeLogRow(const ReportRow& row) override { log_.writeLogRow(row); }
  void closeLogBlock() override { log_.closeLogBlock(); }

  void prepareScreen() override { screen_.prepareScreen(); }
  void clearScreen() override { screen_.clearScreen(); }
  void setColour(int colour) override { screen_.setColour(colour); }
  void writeScreenLine(std::string_view text) override { screen_.writeScreenLine(text); }
  void writeScreenRow(const ReportRow& row) override { screen_.writeScreenRow(row); }
  void waitForEnter(std::string_view prompt) override { screen_.waitForEnter(prompt); }
  void checkKeyboard() override { screen_.checkKeyboard(); }
  void restoreDisplay() override { screen_.restoreDisplay(); }

 private:
  LogChannel& log_;
  ScreenChannel& screen_;
};

}  // namespace torvelin
