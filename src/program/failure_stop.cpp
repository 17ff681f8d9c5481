#include "program/failure_stop.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

constexpr std::string_view moduleName = "TORVELIN";
constexpr std::string_view hitAnyKey = "Hit any key to return to system";
constexpr std::string_view breakText = "*Break*";
// Long enough for a key still bouncing from the last entry to arrive and be
// thrown away, short enough not to be noticed.
constexpr auto settleBeforeKeyWait = std::chrono::milliseconds(200);

// The stop's last text is written; the screen is a page to keep.
void keepPage(const RunParts& parts) {
  if (parts.pages != nullptr) parts.pages->savePage(parts.console.screen());
}

void waitForKeyWhenInteractive(const RunParts& parts) {
  Console& console = parts.console;
  if (!console.isInteractive()) {
    keepPage(parts);
    return;
  }
  console.writeStopLineEnd();
  console.writeStopText(hitAnyKey);
  keepPage(parts);
  std::this_thread::sleep_for(settleBeforeKeyWait);
  console.discardTypeAhead();
  console.waitForKeyPress();
  console.writeStopLineEnd();
}

// The failure's words, a page of their own, and their key wait. Their key
// ends the program as the failure's did.
void showFailureWords(const RunParts& parts, const ScreenModel& words) {
  Console& console = parts.console;
  console.showScreen(words);
  keepPage(parts);
  std::this_thread::sleep_for(settleBeforeKeyWait);
  console.discardTypeAhead();
  console.waitForKeyPress();
}

// The stop's own texts are best effort: a console that refuses them has no
// other place to show anything.
template <typename Action>
void bestEffort(Action action) {
  try {
    action();
  } catch (...) {
  }
}

// A request to end the program while it waits for the key still ends it the
// way that request expects. Without a key wait, the stop's text is kept to be
// shown again once the display is given back, which may take it away.
void waitForKeyUnlessTerminated(const RunParts& parts, RunEnding& ending, std::string_view stopText,
                                std::optional<std::string>& shownAfterRestore) {
  if (!parts.console.isInteractive()) shownAfterRestore = std::string(stopText);
  try {
    waitForKeyWhenInteractive(parts);
  } catch (const RunTerminated& terminated) {
    ending.termination = terminated.request();
  } catch (...) {
  }
}

}  // namespace

std::string failureLine(std::string_view message, std::optional<int> rowLabel,
                        std::string_view location) {
  std::string line(message);
  line += " in line ";
  if (rowLabel) {
    line += std::to_string(*rowLabel);
    line += " of ";
  } else {
    line += "No line number in ";
  }
  line += "module ";
  line += moduleName;
  line += " at address ";
  line += location;
  return line;
}

RunEnding runWithFailureStop(RunParts parts) {
  RunProgress progress;
  RunEnding ending;
  std::optional<std::string> shownAfterRestore;
  try {
    runReport({parts.log, parts.console}, parts.records, parts.clock, progress);
  } catch (const RunFailure& failure) {
    ending.failure = stoppedBy(failure, progress);
    const std::string line = failureLine(failure.message(), progress.rowLabel, ending.failure->address);
    bestEffort([&] {
      parts.console.writeStopLineEnd();
      parts.console.writeStopText(line);
      parts.console.writeStopLineEnd();
    });
    // Looked for before the files are closed: closing may leave the folder
    // the run failed in.
    std::optional<ScreenModel> words;
    if (parts.failureWords && parts.console.isInteractive()) {
      bestEffort([&] { words = parts.failureWords(*ending.failure); });
    }
    closeOpenFiles(parts.log, parts.records);
    waitForKeyUnlessTerminated(parts, ending, line, shownAfterRestore);
    if (words && !ending.termination) {
      try {
        showFailureWords(parts, *words);
        ending.failureWordsShown = true;
      } catch (const RunTerminated& terminated) {
        ending.termination = terminated.request();
      } catch (...) {
      }
    }
  } catch (const RunBreak&) {
    ending.broken = true;
    bestEffort([&] {
      parts.console.discardTypeAhead();
      parts.console.writeStopText(breakText);
    });
    closeOpenFiles(parts.log, parts.records);
    waitForKeyUnlessTerminated(parts, ending, breakText, shownAfterRestore);
  } catch (const RunTerminated& terminated) {
    closeOpenFiles(parts.log, parts.records);
    ending.termination = terminated.request();
  }
  bestEffort([&] { parts.console.restoreDisplay(); });
  if (shownAfterRestore) bestEffort([&] { parts.console.writeAfterRestore(*shownAfterRestore); });
  return ending;
}

}  // namespace torvelin
