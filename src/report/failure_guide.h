#pragma once
// Every address a failure line can show, SSSS:OOOO, and what it tells a
// player: the step of the report under way, what failed in it, the messages
// it can carry and what to check. The one source of `--explain` and of
// docs/failures.md.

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

// The entry for an address, several lines each ending in a line feed; none
// for an address no run can show.
std::optional<std::string> explainAddress(FailureAddress address);

// The same entry in its parts: the step under way and the place that
// failed; none for an address no run can show.
struct AddressEntry {
  const StepEntry* step;
  const PlaceEntry* place;
};
std::optional<AddressEntry> addressEntry(FailureAddress address);

// Whether a failure at `address` with `message` may mean that the program
// was not started in the game's folder: a track's directory not found.
bool mayMeanStartedElsewhere(FailureAddress address, std::string_view message);

// The gist of what to check at `address` in one sentence: the one that
// speaks of `message`, where the check tells its messages apart ("File not
// found: ..."), or else the first. Empty for an address no run can show.
std::string_view checkSentence(FailureAddress address, std::string_view message);

// The whole guide as Markdown: docs/failures.md.
std::string failureGuideDocument(std::string_view programName);

}  // namespace torvelin
