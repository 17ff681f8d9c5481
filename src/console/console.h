#pragma once
// The screen channel plus what the failure stop needs of the console.

#include <string_view>

#include "screen/entry_rule.h"
#include "screen/screen_model.h"
#include "report/report_output.h"
#include "vocabulary/display_colours.h"

namespace torvelin {

inline constexpr std::string_view redoFromStart = "Redo from start";
// The failure stop's texts are the system's plain output, not the report's.
inline constexpr int stopTextColour = colours::lightGrey;

class Console : public ScreenChannel {
 public:
  // The failure stop's own texts: written plainly at the cursor, outside the
  // report's colours. A line end is written with writeStopLineEnd.
  virtual void writeStopText(std::string_view text) = 0;
  virtual void writeStopLineEnd() = 0;
  // True when standard input and standard output are both the terminal: only
  // then does the failure stop wait for a key.
  virtual bool isInteractive() const = 0;
  virtual void discardTypeAhead() = 0;
  // Waits for one key press, which is not echoed.
  virtual void waitForKeyPress() = 0;
  // After restoreDisplay: writes `line` and a line end where giving the
  // display back took the screen's text with it (a terminal's alternate
  // screen); does nothing where the text stays (a text stream).
  virtual void writeAfterRestore(std::string_view line) = 0;
  // Shows `screen` whole in place of the report's: a page of the program's
  // own words, drawn as they are, with no printer echo. A console whose
  // display is a text stream keeps it for the pages alone.
  virtual void showScreen(const ScreenModel& screen) = 0;
  // Whether the display refused text, so that nothing written since, the
  // failure stop's texts included, was shown: standard output as a text
  // stream can; the other displays fail in their own ways.
  virtual bool displayRefused() const { return false; }
  // The screen as the display shows it; where the text goes to a stream, kept
  // only while its pages are saved.
  virtual const ScreenModel& screen() const = 0;
};

}  // namespace torvelin
