#pragma once
// The two channels the report run writes through. The run owns the order of
// the calls; each channel owns how its text reaches the file or the screen.

#include <string_view>

#include "vocabulary/report_row.h"

namespace torvelin {

class LogChannel {
 public:
  virtual ~LogChannel() = default;
  virtual void openLogBlock() = 0;
  virtual void writeLogLine(std::string_view text) = 0;
  virtual void writeLogRow(const ReportRow& row) = 0;
  virtual void closeLogBlock() = 0;
  // Once a failure has stopped the run: writes out the pending text of a
  // block still open and closes it; a channel that holds nothing open has
  // nothing to do.
  virtual void closeAfterFailure() noexcept {}
};

class ScreenChannel {
 public:
  virtual ~ScreenChannel() = default;
  virtual void prepareScreen() = 0;
  virtual void clearScreen() = 0;
  virtual void setColour(int colour) = 0;
  virtual void writeScreenLine(std::string_view text) = 0;
  virtual void writeScreenRow(const ReportRow& row) = 0;
  virtual void waitForEnter(std::string_view prompt) = 0;
  virtual void checkKeyboard() = 0;
  virtual void restoreDisplay() = 0;
};

// The run's output: both channels, each kept by its own owner.
struct ReportOutput {
  LogChannel& log;
  ScreenChannel& screen;
};

}  // namespace torvelin
