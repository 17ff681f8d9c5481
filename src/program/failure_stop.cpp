#include "program/failure_stop.h"

#include <chrono>
#include <cstdio>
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

std::uint16_t placeNumber(const std::source_location& where) {
  // FNV-1a over the file's base name and the line: stable across build
  // directories, distinct for the program's few throw sites.
  std::string_view file = where.file_name();
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : file) mix(static_cast<unsigned char>(c));
  for (std::uint_least32_t line = where.line(); line != 0; line >>= 8) mix(static_cast<unsigned char>(line & 0xFF));
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

// Closing order is the report's own: the log first, then the record file.
void closeOpenFiles(RunParts& parts) {
  parts.log.closeAfterFailure();
  try {
    parts.records.closeTrackRecordFile();
  } catch (...) {
  }
}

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

std::string failureLocation(const std::source_location& step, const std::source_location& raisedAt) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(step.line() & 0xFFFF),
                static_cast<unsigned>(placeNumber(raisedAt)));
  return text;
}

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
    const std::string line =
        failureLine(failure.message(), progress.rowLabel, failureLocation(progress.step, failure.where()));
    bestEffort([&] {
      parts.console.writeStopLineEnd();
      parts.console.writeStopText(line);
      parts.console.writeStopLineEnd();
    });
    closeOpenFiles(parts);
    waitForKeyUnlessTerminated(parts, ending, line, shownAfterRestore);
  } catch (const RunBreak&) {
    bestEffort([&] {
      parts.console.discardTypeAhead();
      parts.console.writeStopText(breakText);
    });
    closeOpenFiles(parts);
    waitForKeyUnlessTerminated(parts, ending, breakText, shownAfterRestore);
  } catch (const RunTerminated& terminated) {
    closeOpenFiles(parts);
    ending.termination = terminated.request();
  }
  bestEffort([&] { parts.console.restoreDisplay(); });
  if (shownAfterRestore) bestEffort([&] { parts.console.writeAfterRestore(*shownAfterRestore); });
  return ending;
}

}  // namespace torvelin
