#include "report/failure_guide.h"

#include <algorithm>
#include <cstdio>

#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using enum ReportStep;
using enum FailurePlace;
using enum StepWork;

constexpr StepEntry stepEntries[] = {
    {startClearScreen, "clearing the screen at the start", clearingScreen},
    {startPrepareScreen, "setting up the screen at the start", preparingScreen},

    {sectionLogOpen, "opening torvelin.txt for a section's header", openingLogBlock},
    {sectionLogSeparator, "writing a section's separator line to torvelin.txt", writingLogLine},
    {sectionLogHeader, "writing a section's header to torvelin.txt", writingLogLine},
    {sectionLogBlank, "writing the empty line after a section's header to torvelin.txt", writingLogLine},
    {sectionLogClose, "closing torvelin.txt after a section's header", closingLogBlock},
    {firstSectionColour, "choosing the colour of the first page", choosingColour},
    {sectionScreenSeparator, "showing a section's separator line", writingScreenLine},
    {sectionHeaderColour, "choosing the colour of a section's header", choosingColour},
    {sectionScreenHeader, "showing a section's header", writingScreenLine},
    {sectionRowsColour, "choosing the colour of a section's rows", choosingColour},
    {sectionScreenBlank, "showing the empty line after a section's header", writingScreenLine},
    {pauseColour, "choosing the colour of a page's end", choosingColour},
    {pauseDashLine, "showing the dash line that ends a page", writingScreenLine},
    {pauseWaitForEnter, "waiting for Enter at the end of a page", waitingForEnter},
    {pauseClearScreen, "clearing the screen for the next page", clearingScreen},

    {rowReadRecordFile, "reading a track's records.txt", readingRecordFile},
    {rowLogOpen, "opening torvelin.txt for a row", openingLogBlock},
    {rowTakeLapTime, "taking the lap time out of records.txt", formingRow},
    {rowTakeName, "taking the driver's name out of records.txt", formingRow},
    {rowCleanName, "cleaning the driver's name", formingRow},
    {rowForm, "forming a row", formingRow},
    {rowLogWrite, "working out a row's speed and writing the row to torvelin.txt", writingLogRow},
    {rowLogClose, "closing torvelin.txt after a row", closingLogBlock},
    {rowCloseRecordFile, "closing a track's records.txt", closingRecordFile},
    {rowScreenWrite, "showing a row", writingScreenRow},

    {closingLogOpen, "opening torvelin.txt for the closing asterisks", openingLogBlock},
    {closingLogAsterisks, "writing the closing asterisks to torvelin.txt", writingLogLine},
    {closingLogClose, "closing torvelin.txt after the closing asterisks", closingLogBlock},
    {closingColour, "choosing the colour of the closing asterisks", choosingColour},
    {closingScreenAsterisks, "showing the closing asterisks", writingScreenLine},
    {closingNoteColour, "choosing the colour of the closing note", choosingColour},
    {closingNoteLine, "showing a line of the closing note", writingScreenLine},
    {bannerLogOpen, "opening torvelin.txt for the banner", openingLogBlock},
    {bannerLogLine, "writing a line of the banner to torvelin.txt", writingLogLine},
    {bannerLogBlank, "writing the empty line after the banner to torvelin.txt", writingLogLine},
    {bannerLogClose, "closing torvelin.txt after the banner", closingLogBlock},
    {bannerScreenBlank, "showing the empty line before the banner", writingScreenLine},
    {bannerColour, "choosing the colour of the banner", choosingColour},
    {bannerScreenLine, "showing a line of the banner", writingScreenLine},
    {finalPromptColour, "choosing the colour of the final prompt", choosingColour},
    {finalWaitForEnter, "waiting for Enter at the final prompt", waitingForEnter},
};

constexpr StepWorks writingLog = writingLogLine | writingLogRow | closingLogBlock;
constexpr StepWorks writingScreenText = writingScreenLine | writingScreenRow | waitingForEnter;
constexpr std::string_view movedDuringRun =
    "The game's folder changed while the program ran: a {directory} was moved, removed or made "
    "unreadable. Run again once nothing else changes the folder.";
constexpr std::string_view damagedRecordFile =
    "The track's records.txt is not as the game writes it: it was cut, damaged or edited by hand. "
    "The line number of the failure tells the track: 1 to 16 are the tracks in order in the first "
    "section, 101 to 116 in the second, 1001 to 1016 in the third. Restore the file from a backup "
    "or the game's disk.";
constexpr std::string_view badLapTime =
    "A lap time in records.txt is not a time in thousandths of a second. The line number of the "
    "failure tells the track and the section: 1 to 16 are the player's best laps, 101 to 116 the "
    "opponents' best laps, 1001 to 1016 the track records, for the tracks in order. Correct or "
    "restore that track's records.txt.";
constexpr std::string_view printerCheck =
    "Printer echo is on ({printer-key} switches it) and the printer would not take the text: check "
    "{printer-set-up}, or leave printer echo off.";
constexpr std::string_view inputEndedCheck =
    "Standard input is not the {terminal}, and it ended before this prompt was answered. Each of the "
    "three prompts reads one line: give three, for example {feed-prompts}.";
constexpr std::string_view inputRefusedCheck =
    "Standard input could not be read: the file or pipe it comes from failed. Check what feeds it.";
constexpr std::string_view neverInRun = "No run of the report reaches this place.";

constexpr PlaceEntry placeEntries[] = {
    {holdStartDirectory, "holding the starting {directory} before the first track",
     {message::pathNotFound, message::pathFileAccessError}, readingRecordFile,
     "The {directory} the program runs in may not be opened or was removed: {permissions}."},
    {enterTrackDirectory, "changing into the track's {directory} (such as tracks{/}atlanta)",
     {message::pathNotFound, message::pathFileAccessError}, readingRecordFile,
     "Path not found at the first track (line 1) means the program was not started in the game's "
     "folder, the one that holds tracks: {start-there}. At a later track, that track's {directory} "
     "is missing: the game is incomplete. Path/File access error: the {directory} is there but may "
     "not be entered; {permissions}."},
    {openRecordFile, "opening records.txt in the track's {directory}",
     {message::fileNotFound, message::pathFileAccessError, message::permissionDenied}, readingRecordFile,
     "File not found: the track's {directory} holds no records.txt; restore it from a backup or the "
     "game's disk. Path/File access error: records.txt may not be read, or is not a plain file "
     "(a {directory}, a pipe, a device). "
     "Permission denied: another program holds the file locked; close it and run again."},
    {readRecordFile, "reading records.txt",
     {message::pathFileAccessError, message::permissionDenied}, readingRecordFile,
     "The file could not be read: a fault of the disk or the network drive, or another program "
     "locked the file meanwhile. Run again; where it stays, restore the file."},
    {recordFileEnded, "reading a line of records.txt: the file has fewer than nine lines",
     {message::inputPastEndOfFile}, readingRecordFile, damagedRecordFile},
    {recordLineTooLong, "reading a line of records.txt longer than 32,767 characters",
     {message::illegalFunctionCall}, readingRecordFile, damagedRecordFile},
    {recordTextStorageFull, "reading records.txt, whose lines do not fit the text storage",
     {message::outOfStringSpace}, readingRecordFile, damagedRecordFile},
    {leaveTrackDirectory, "going back from the track's {directory} to tracks (..)",
     {message::pathNotFound, message::pathFileAccessError}, readingRecordFile, movedDuringRun},
    {leaveTracksDirectory, "going back from tracks to the game's folder (..)",
     {message::pathNotFound, message::pathFileAccessError}, readingRecordFile, movedDuringRun},
    {returnToStartDirectory, "returning to the game's folder from a linked tracks {directory}",
     {message::pathNotFound, message::pathFileAccessError}, readingRecordFile, movedDuringRun},
    {closeRecordFile, "closing records.txt", {message::pathFileAccessError}, closingRecordFile,
     "The system would not close the file: a fault of the disk or the network drive. Check it."},

    {logAlreadyOpen, "opening torvelin.txt while it is open", {message::fileAlreadyOpen}, noStep, neverInRun},
    {openLog, "opening and locking torvelin.txt, the report log",
     {message::pathFileAccessError, message::permissionDenied, message::pathNotFound}, openingLogBlock,
     "The report is appended to torvelin.txt in the game's folder. Path/File access error: "
     "{log-not-writable}. Permission denied: another program holds torvelin.txt, or another run of the report kept it locked for "
     "two seconds; close it, or wait, and run again. Path not found: the "
     "game's folder was removed during the run."},
    {createLog, "creating torvelin.txt, which was not there",
     {message::pathFileAccessError, message::tooManyFiles}, openingLogBlock,
     "Path/File access error: {folder-not-writable}. Too many files: the folder has no room for another "
     "entry; remove one."},
    {reopenCreatedLog, "opening and locking torvelin.txt right after creating it",
     {message::fileNotFound, message::pathFileAccessError, message::permissionDenied}, openingLogBlock,
     "Another program removed, changed or locked the new torvelin.txt at once. Run again when "
     "nothing else works in the folder."},
    {placeLogText, "finding where the new text goes in torvelin.txt",
     {message::pathFileAccessError, message::permissionDenied}, openingLogBlock,
     "The end of torvelin.txt is read to find an end-of-file mark an editor may have left. "
     "Permission denied: another program holds a part of the file locked; close it and run again. "
     "Path/File access error: the file could not be read or cut; check the disk."},
    {logLineWithoutBlock, "writing a line to torvelin.txt while it is closed", {message::badFileNameOrNumber},
     noStep, neverInRun},
    {logRowWithoutBlock, "writing a row to torvelin.txt while it is closed", {message::badFileNameOrNumber},
     noStep, neverInRun},
    {writeLog, "writing to torvelin.txt", {message::pathFileAccessError, message::permissionDenied}, writingLog,
     "The disk refused the text, or another program locked the file meanwhile: check the disk and "
     "that nothing else holds torvelin.txt. What was written before stays in the file."},
    {logDiskFull, "writing to torvelin.txt: the disk took less than it was given", {message::diskFull},
     writingLog,
     "The disk is full, or a quota or a file size limit is reached: make room. What was written "
     "before stays in the file."},
    {closeLog, "closing torvelin.txt", {message::pathFileAccessError, message::permissionDenied},
     closingLogBlock,
     "The last text of the block could not be stored: a fault of the disk or the network drive. "
     "Check it; what was written before stays in the file."},

    {lapTimeZero, "dividing by a lap time of zero", {message::divisionByZero}, writingLogRow,
     "The lap time is 0, or has no digits: no lap was recorded there. Correct or restore that "
     "track's records.txt. The line number of the failure tells the track and the section: 1 to 16 "
     "are the player's best laps, 101 to 116 the opponents' best laps, 1001 to 1016 the track "
     "records, for the tracks in order."},
    {lapTimeWholeNumberTooLarge, "taking a lap time written in &H or &O of more than 32 bits",
     {message::overflow}, writingLogRow, badLapTime},
    {lapTimeTypeMarkRefused, "taking a lap time whose % or & mark does not fit it", {message::typeMismatch},
     writingLogRow, badLapTime},
    {lapTimeExponentTooLarge, "taking a lap time too large for a number", {message::overflow}, writingLogRow,
     badLapTime},
    {lapTimeTooLargeForDouble, "rounding a lap time too large for a number", {message::overflow},
     writingLogRow, badLapTime},
    {shortWholeNumberTooLarge, "rounding a short whole number", {message::overflow}, noStep, neverInRun},
    {shortDecimalTooLarge, "rounding a short decimal", {message::overflow}, noStep, neverInRun},
    {lapTimeTooLargeForSingle, "storing a lap time too large for single precision", {message::overflow},
     writingLogRow, badLapTime},
    {lapSpeedTooLargeForSingle, "storing a speed too large for single precision (a lap time near zero)",
     {message::overflow}, writingLogRow, badLapTime},

    {colourOutOfRange, "choosing a colour outside 0 to 15", {message::illegalFunctionCall}, noStep, neverInRun},
    {displayUnavailable, "setting up the screen", {message::illegalFunctionCall}, preparingScreen,
     "The screen could not be set up: the {terminal} would not take its settings or its character "
     "set is unknown, or no window could be opened (no display). Run on another {terminal}, or "
     "redirect standard output to a file to get the report as plain text."},
    {plainOutputRefused, "writing the report to standard output", {message::deviceIoError},
     clearingScreen | writingScreenText,
     "Standard output refused the text: the file it goes to is on a full or failing disk, or the "
     "pipe was closed. Check where the output goes."},
    {plainInputRefused, "reading the answer to a prompt from standard input", {message::deviceIoError},
     waitingForEnter, inputRefusedCheck},
    {plainInputEnded, "reading the answer to a prompt from standard input", {message::inputPastEndOfFile},
     waitingForEnter, inputEndedCheck},
    {terminalRefused, "drawing the screen", {message::deviceIoError}, everyStep,
     "The {terminal} or the window could not be drawn on: it went away or failed. Run again on a "
     "working {terminal}."},
    {screenInputRefused, "reading the answer to a prompt from standard input", {message::deviceIoError},
     waitingForEnter, inputRefusedCheck},
    {screenInputEnded, "reading the answer to a prompt from standard input", {message::inputPastEndOfFile},
     waitingForEnter, inputEndedCheck},
    {printerFailedBefore, "echoing the screen to the printer, which could not be started",
     {message::deviceIoError}, writingScreenText, printerCheck},
    {printerRefused, "echoing the screen to the printer", {message::deviceIoError}, writingScreenText,
     printerCheck},
    {suspendRefused, "giving the {terminal} back for a suspend ({suspend-key}), or taking it again",
     {message::deviceIoError}, everyStep,
     "The {terminal} would not take back its own settings, or the screen's: it went away or "
     "failed. Run again on a working {terminal}."},
    {restoreDisplayRefused, "giving the display back", {message::deviceIoError}, noStep, neverInRun},
    {writeAfterRestoreRefused, "showing the failure line again after the display is given back",
     {message::deviceIoError}, noStep, neverInRun},
};

const StepEntry* stepEntry(ReportStep step) {
  const auto found = std::ranges::find(stepEntries, step, &StepEntry::step);
  return found == std::end(stepEntries) ? nullptr : &*found;
}

const PlaceEntry* placeEntry(FailurePlace place) {
  const auto found = std::ranges::find(placeEntries, place, &PlaceEntry::place);
  return found == std::end(placeEntries) ? nullptr : &*found;
}

bool meets(const StepEntry& step, const PlaceEntry& place) { return place.metIn.contains(step.work); }

// A program without a suspend never gives its display back for one.
bool reachedIn(const PlaceEntry& place, const GuideWords& words) {
  return !place.metIn.empty() && !(place.place == suspendRefused && words.suspendKey.empty());
}

bool meetsIn(const StepEntry& step, const PlaceEntry& place, const GuideWords& words) {
  return meets(step, place) && reachedIn(place, words);
}

std::string hex4(std::uint16_t number) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(number));
  return text;
}

std::string number(ReportStep step) { return hex4(static_cast<std::uint16_t>(step)); }
std::string number(FailurePlace place) { return hex4(static_cast<std::uint16_t>(place)); }

// `text` cut at spaces into lines of at most 79 characters, each ending in a
// line feed, so that an entry reads well on an 80-column terminal.
std::string wrapped(std::string_view text) {
  constexpr std::size_t width = 79;
  std::string lines;
  std::size_t lineStart = 0;
  while (text.size() - lineStart > width) {
    std::size_t cut = text.rfind(' ', lineStart + width);
    if (cut == std::string_view::npos || cut <= lineStart) cut = text.find(' ', lineStart + width);
    if (cut == std::string_view::npos) break;
    lines += text.substr(lineStart, cut - lineStart);
    lines += '\n';
    lineStart = cut + 1;
  }
  lines += text.substr(lineStart);
  lines += '\n';
  return lines;
}

std::string messageList(const PlaceEntry& place, std::string_view quote) {
  std::string list;
  for (std::string_view message : place.messages) {
    if (message.empty()) continue;
    if (!list.empty()) list += ", ";
    list += quote;
    list += message;
    list += quote;
  }
  return list;
}

}  // namespace

// Each in as few words as the texts need where they are marked; see the
// marks in failure_guide.h.
constexpr GuideWords posixTerminalWords{
    .separator = "/",
    .directory = "directory",
    .terminal = "terminal",
    .startThere = "start it there, or name the folder with -C DIR",
    .permissions = "check its permissions",
    .logNotWritable = "torvelin.txt is read-only, or not a plain file (a directory, a link, a pipe), or the "
                      "disk it is on is mounted read-only; make it a writable file, or run a copy of the "
                      "game on a writable disk",
    .folderNotWritable = "the game's folder may not be written, or its disk is mounted read-only; make it "
                         "writable, or run a copy of the game in a folder of your own",
    .feedPrompts = "by piping printf '\\n\\n\\n' into the program",
    .printerKey = "Ctrl+P",
    .printerSetUp = "that the print spooler has a default printer (lpstat -d names it)",
    .suspendKey = "Ctrl+Z",
};

constexpr GuideWords posixWindowWords = [] {
  GuideWords words = posixTerminalWords;
  words.printerKey = "Ctrl+PrtSc";
  words.suspendKey = "";
  return words;
}();

constexpr GuideWords posixDocumentWords = [] {
  GuideWords words = posixTerminalWords;
  words.printerKey = "Ctrl+P, in torvelin-vga Ctrl+PrtSc";
  return words;
}();

constexpr GuideWords windowsConsoleWords{
    .separator = "\\",
    .directory = "folder",
    .terminal = "console",
    .startThere = "put the program in that folder and start it there, or drop that folder on the program "
                  "(from cmd: -C followed by the folder)",
    .permissions = "check the Security tab of its Properties in Explorer",
    .logNotWritable = "torvelin.txt is read-only (Read-only is ticked in its Properties), or not a plain file "
                      "(a folder), or the disk it is on is write-protected; untick Read-only, or copy the "
                      "game to a disk of your own and run it there",
    .folderNotWritable = "the game's folder may not be written: it is under Program Files, the Security tab "
                         "of its Properties refuses you, or its disk is write-protected; copy the game to a "
                         "folder of your own, such as one in Documents, and run it there",
    .feedPrompts = "in cmd with (echo.&echo.&echo.) | torvelin.exe, or torvelin.exe < FILE for a file "
                   "of three empty lines",
    .printerKey = "Ctrl+P",
    .printerSetUp = "that Windows has a default printer (Settings, Printers & scanners)",
    .suspendKey = "",
};

constexpr GuideWords windowsWindowWords = [] {
  GuideWords words = windowsConsoleWords;
  words.printerKey = "Ctrl+PrtSc";
  return words;
}();

constexpr GuideWords windowsDocumentWords = [] {
  GuideWords words = windowsConsoleWords;
  words.printerKey = "Ctrl+P in torvelin.exe, Ctrl+PrtSc in torvelin-vga.exe";
  return words;
}();

constexpr GuideWords pageWords{
    .separator = "/",
    .directory = "folder",
    .terminal = "page",
    .startThere = "pick the game folder, the one that holds tracks",
    .permissions = "allow the page to read the folder when the browser asks",
    .logNotWritable = "the browser would not let the page write torvelin.txt; allow it when the browser "
                      "asks, or pick the game folder again",
    .folderNotWritable = "the browser would not let the page write in the game folder; allow it when the "
                         "browser asks, or pick the game folder again",
    .feedPrompts = "by answering each on the page",
    .printerKey = "Ctrl+P",
    .printerSetUp = "the printer panel beside the screen",
    .suspendKey = "",
};

std::string inWords(std::string_view text, const GuideWords& words) {
  static constexpr struct {
    std::string_view mark;
    std::string_view GuideWords::* word;
  } marks[] = {
      {"{/}", &GuideWords::separator},
      {"{directory}", &GuideWords::directory},
      {"{terminal}", &GuideWords::terminal},
      {"{start-there}", &GuideWords::startThere},
      {"{permissions}", &GuideWords::permissions},
      {"{log-not-writable}", &GuideWords::logNotWritable},
      {"{folder-not-writable}", &GuideWords::folderNotWritable},
      {"{feed-prompts}", &GuideWords::feedPrompts},
      {"{printer-key}", &GuideWords::printerKey},
      {"{printer-set-up}", &GuideWords::printerSetUp},
      {"{suspend-key}", &GuideWords::suspendKey},
  };
  std::string filled;
  for (std::size_t at = 0; at < text.size();) {
    const auto mark = std::ranges::find_if(marks, [&](const auto& m) { return text.substr(at).starts_with(m.mark); });
    if (mark == std::end(marks)) {
      filled += text[at++];
    } else {
      filled += words.*(mark->word);
      at += mark->mark.size();
    }
  }
  return filled;
}

std::span<const StepEntry> reportStepEntries() { return stepEntries; }
std::span<const PlaceEntry> failurePlaceEntries() { return placeEntries; }

std::string addressText(FailureAddress address) { return number(address.step) + ":" + number(address.place); }

std::optional<FailureAddress> parseAddress(std::string_view text) {
  if (text.size() != 9 || text[4] != ':') return std::nullopt;
  auto field = [&](std::size_t from) -> std::optional<std::uint16_t> {
    std::uint16_t value = 0;
    for (char c : text.substr(from, 4)) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) return std::nullopt;
      value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    return value;
  };
  const std::optional<std::uint16_t> step = field(0);
  const std::optional<std::uint16_t> place = field(5);
  if (!step || !place) return std::nullopt;
  return FailureAddress{static_cast<ReportStep>(*step), static_cast<FailurePlace>(*place)};
}

std::vector<FailureAddress> everyAddress() {
  std::vector<FailureAddress> addresses;
  for (const StepEntry& step : stepEntries) {
    for (const PlaceEntry& place : placeEntries) {
      if (meets(step, place)) addresses.push_back({step.step, place.place});
    }
  }
  return addresses;
}

std::vector<std::string_view> messagesAt(FailureAddress address) {
  const StepEntry* step = stepEntry(address.step);
  const PlaceEntry* place = placeEntry(address.place);
  std::vector<std::string_view> messages;
  if (step == nullptr || place == nullptr || !meets(*step, *place)) return messages;
  for (std::string_view message : place->messages) {
    if (!message.empty()) messages.push_back(message);
  }
  return messages;
}

std::optional<AddressEntry> addressEntry(FailureAddress address, const GuideWords& words) {
  const StepEntry* step = stepEntry(address.step);
  const PlaceEntry* place = placeEntry(address.place);
  if (step == nullptr || place == nullptr || !meetsIn(*step, *place, words)) return std::nullopt;
  return AddressEntry{inWords(step->doing, words), inWords(place->failed, words), inWords(place->check, words)};
}

std::optional<std::string> explainAddress(FailureAddress address, const GuideWords& words) {
  const std::optional<AddressEntry> entry = addressEntry(address, words);
  if (!entry) return std::nullopt;
  return wrapped(addressText(address) + ": " + messageList(*placeEntry(address.place), "")) +
         wrapped("Step " + number(address.step) + ": " + entry->doing) +
         wrapped("Place " + number(address.place) + ": " + entry->failed) +
         wrapped("What to check: " + entry->check);
}

bool mayMeanStartedElsewhere(FailureAddress address, std::string_view failureMessage) {
  return address.place == enterTrackDirectory && failureMessage == message::pathNotFound;
}

std::string checkSentence(FailureAddress address, std::string_view failureMessage, const GuideWords& words) {
  const std::optional<AddressEntry> entry = addressEntry(address, words);
  if (!entry) return {};
  const std::string_view check = entry->check;
  std::string_view first;
  for (std::size_t start = 0; start < check.size();) {
    std::size_t end = check.find(". ", start);
    end = end == std::string_view::npos ? check.size() : end + 1;
    const std::string_view sentence = check.substr(start, end - start);
    if (first.empty()) first = sentence;
    const std::string_view after = sentence.substr(std::min(failureMessage.size(), sentence.size()));
    if (!failureMessage.empty() && sentence.starts_with(failureMessage) &&
        (after.starts_with(':') || after.starts_with(' '))) {
      return std::string(sentence);
    }
    start = end + 1;
  }
  return std::string(first);
}

std::string failureGuideDocument(std::string_view programName, const GuideWords& words) {
  const std::string name(programName);
  std::string text =
      "# Failure addresses\n"
      "\n"
      "<!-- Written by tests/report/failure_guide_document from src/report/failure_guide.cpp;\n"
      "     change the text there. -->\n"
      "\n"
      "A failure ends the run with one line, for example\n"
      "\n"
      "    Path not found in line 1 of module TORVELIN at address 0201:0102\n"
      "\n"
      "The address is SSSS:OOOO: SSSS is the step of the report under way, OOOO the\n"
      "place in it that failed. Each is a fixed number given to that step or place, the\n"
      "same in every build and version. The line number is the report row under way:\n"
      "1 to 16 are the tracks in order in the first section (the player's best laps),\n"
      "101 to 116 in the second (the opponents' best laps), 1001 to 1016 in the third\n"
      "(the track records); \"No line number\" means before the first row.\n"
      "\n" +
      wrapped("`" + name + " --explain SSSS:OOOO` prints the entry for one address. " +
              inWords("Where standard error is a {terminal}, a run that failed also writes there, once the "
                      "screen is given back, the file or {directory} that failed, that command and the gist "
                      "of what to check. In the window, and in a Windows console window of the program's "
                      "own, a key after the failure shows a screen of words: what failed, with its whole "
                      "path, the entry for its address and, where the program was started outside the "
                      "game's folder, what to do; the next key ends the program.",
                      words)) +
      "\n"
      "## What failed, and what to check\n";
  for (const PlaceEntry& place : placeEntries) {
    if (!reachedIn(place, words)) continue;
    text += "\n### " + number(place.place) + ": " + inWords(place.failed, words) + "\n\n";
    text += wrapped("Messages: " + messageList(place, "\"") + ".") + "\n";
    text += wrapped(inWords(place.check, words));
  }
  text +=
      "\n## Every address\n"
      "\n"
      "| address | step | what failed | messages |\n"
      "|---|---|---|---|\n";
  for (const FailureAddress address : everyAddress()) {
    const std::optional<AddressEntry> entry = addressEntry(address, words);
    if (!entry) continue;
    text += "| " + addressText(address) + " | " + entry->doing + " | " + entry->failed + " | " +
            messageList(*placeEntry(address.place), "") + " |\n";
  }
  return text;
}

}  // namespace torvelin
