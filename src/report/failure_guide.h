#pragma once
// Every address a failure line can show, SSSS:OOOO, and what it tells a
// player: the step of the report under way, what failed in it, the messages
// it can carry and what to check. The one source of `--explain` and of
// docs/failures.md. Its texts are written once, with the words that differ
// from system to system marked, and read in the words of the system and the
// program a player reads them in.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_step.h"
#include "vocabulary/failure_place.h"

namespace torvelin {

// The words of one system and one program, filled into the guide's texts
// where they mark them: {/} the path separator, {directory} a directory,
// {terminal} what standard input and error are where they are no file,
// {start-there} how to start the program in the game's folder,
// {permissions} how to check that a directory may be entered, {log-not-writable} why torvelin.txt may not be written and what
// to do, {folder-not-writable} the same for the game's folder,
// {feed-prompts} how to answer the prompts from standard input,
// {printer-key} the key of the printer echo, {printer-set-up} how to give
// it a printer, {suspend-key} the key of a suspend.
struct GuideWords {
  std::string_view separator;
  std::string_view directory;
  std::string_view terminal;
  std::string_view startThere;
  std::string_view permissions;
  std::string_view logNotWritable;
  std::string_view folderNotWritable;
  std::string_view feedPrompts;
  std::string_view printerKey;
  std::string_view printerSetUp;
  // Empty where the program has no suspend: no run then reaches the
  // suspend's place.
  std::string_view suspendKey;
};

// Each program's words: the terminal's and the window's, for POSIX and for
// Windows, and the page's; the documents' words speak of both programs of
// a system.
extern const GuideWords posixTerminalWords;
extern const GuideWords posixWindowWords;
extern const GuideWords posixDocumentWords;
extern const GuideWords windowsConsoleWords;
extern const GuideWords windowsWindowWords;
extern const GuideWords windowsDocumentWords;
extern const GuideWords pageWords;

// `text` with the marks of `words` filled in.
std::string inWords(std::string_view text, const GuideWords& words);

// The kinds of work a step does; a place is met in the steps whose work it
// takes part in.
enum class StepWork : std::uint16_t {
  clearingScreen = 1 << 0,
  preparingScreen = 1 << 1,
  choosingColour = 1 << 2,
  writingScreenLine = 1 << 3,
  writingScreenRow = 1 << 4,
  waitingForEnter = 1 << 5,
  openingLogBlock = 1 << 6,
  writingLogLine = 1 << 7,
  writingLogRow = 1 << 8,
  closingLogBlock = 1 << 9,
  readingRecordFile = 1 << 10,
  closingRecordFile = 1 << 11,
  formingRow = 1 << 12,
};

// A set of the kinds of work.
class StepWorks {
 public:
  constexpr StepWorks() = default;
  // One kind is a set of one, wherever a set is asked for.
  constexpr StepWorks(StepWork work) : bits_(static_cast<std::uint16_t>(work)) {}
  // Every kind of work there is: the kinds are the bits up to the last one.
  static constexpr StepWorks every() {
    return StepWorks(static_cast<std::uint16_t>((static_cast<unsigned>(StepWork::formingRow) << 1) - 1));
  }

  friend constexpr StepWorks operator|(StepWorks one, StepWorks other) {
    return StepWorks(static_cast<std::uint16_t>(one.bits_ | other.bits_));
  }
  constexpr bool contains(StepWork work) const { return (bits_ & static_cast<std::uint16_t>(work)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }

 private:
  constexpr explicit StepWorks(std::uint16_t bits) : bits_(bits) {}

  std::uint16_t bits_ = 0;
};
constexpr StepWorks operator|(StepWork one, StepWork other) { return StepWorks(one) | StepWorks(other); }

inline constexpr StepWorks noStep{};
// The keyboard watch runs before every step: what it can meet, every step can.
inline constexpr StepWorks everyStep = StepWorks::every();

struct StepEntry {
  ReportStep step;
  std::string_view doing;  // "reading the track's records.txt"
  StepWork work;
};

struct PlaceEntry {
  FailurePlace place;
  std::string_view failed;  // what the program was doing when it failed
  std::array<std::string_view, 3> messages;  // the ones it can carry; unused ones empty
  StepWorks metIn;                           // noStep for a place no run reaches
  std::string_view check;                    // what a player should check
};

std::span<const StepEntry> reportStepEntries();
std::span<const PlaceEntry> failurePlaceEntries();

struct FailureAddress {
  ReportStep step;
  FailurePlace place;
  friend bool operator==(const FailureAddress&, const FailureAddress&) = default;
};

// "SSSS:OOOO", four upper-case hexadecimal digits each.
std::string addressText(FailureAddress address);

// SSSS:OOOO in either case; none for any other text.
std::optional<FailureAddress> parseAddress(std::string_view text);

// Every address a run can show, by step and then by place.
std::vector<FailureAddress> everyAddress();

// The messages a failure at `address` can carry; empty for an address no run
// can show.
std::vector<std::string_view> messagesAt(FailureAddress address);

// The entry for an address, several lines each ending in a line feed, in
// `words`; none for an address no run of that program can show.
std::optional<std::string> explainAddress(FailureAddress address, const GuideWords& words);

// The same entry in its parts, in `words`: the step under way, the place
// that failed and what to check; none for an address no run can show.
struct AddressEntry {
  std::string doing;
  std::string failed;
  std::string check;
};
std::optional<AddressEntry> addressEntry(FailureAddress address, const GuideWords& words);

// Whether a failure at `address` with `message` may mean that the program
// was not started in the game's folder: a track's directory not found.
bool mayMeanStartedElsewhere(FailureAddress address, std::string_view message);

// The gist of what to check at `address` in one sentence: the one that
// speaks of `message`, where the check tells its messages apart ("File not
// found: ..."), or else the first, in `words`. Empty for an address no run
// can show.
std::string checkSentence(FailureAddress address, std::string_view message, const GuideWords& words);

// The whole guide as Markdown, in `words`: docs/failures.md, and the
// Windows zip's failures.txt.
std::string failureGuideDocument(std::string_view programName, const GuideWords& words);

}  // namespace torvelin
