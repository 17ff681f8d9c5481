#pragma once
// The report's fixed texts and its three sections.

#include <array>
#include <cstddef>
#include <string_view>

#include "vocabulary/track_table.h"

namespace torvelin {

inline constexpr std::string_view asteriskLine =
    "******************************************************************";
inline constexpr std::string_view dashLine =
    "------------------------------------------------------------------";
inline constexpr std::string_view pausePrompt = "Press <enter> to continue...";
inline constexpr std::string_view finalPrompt = "Press <enter> to drop to the dull world of DOS...";
inline constexpr std::array<std::string_view, 2> closingNote = {
    "   NOTE: These results have been stored and appended to the file",
    "         TORVELIN.TXT in the NasCar directory. Enjoy!",
};
// Each banner text of L characters stands after 33 - L/2 spaces, centred on
// the boundary between columns 33 and 34.
inline constexpr std::array<std::string_view, 4> bannerLines = {
    "                            `Torvelin'",
    "                             ver. 2.0",
    "                  By the developers of Torvelin.",
    "                           [#torvelin2]",
};

enum class SectionKind { PlayerBest, OpponentBest, TrackRecords };

struct ReportSection {
  SectionKind kind;
  std::string_view separatorLine;
  std::string_view headerText;
  bool showsDateTime;
  int nameLine;  // record file lines, numbered from 1
  int timeLine;
  bool pausesAfter;
  int rowLabelBase;
  std::string_view key;    // the section's name in the data forms and file names
  std::string_view title;  // the section's name for a person, outside the report
};

inline constexpr std::array<ReportSection, 3> reportSections = {{
    {SectionKind::PlayerBest, asteriskLine, "Best Player Lap Speeds as of ", true, 3, 4, true, 0, "player-best",
     "Best player lap speeds"},
    {SectionKind::OpponentBest, dashLine, "Best Opponent Lap Speeds as of ", true, 9, 8, true, 100, "opponent-best",
     "Best opponent lap speeds"},
    {SectionKind::TrackRecords, dashLine,
     "Track Records         NOTE: These are NOT updated by the game.", false, 1, 2, false, 1000, "track-record",
     "Track records"},
}};

// The sections stand in the order of their kinds.
constexpr const ReportSection& reportSection(SectionKind kind) {
  return reportSections[static_cast<std::size_t>(kind)];
}
static_assert([] {
  for (std::size_t s = 0; s < reportSections.size(); ++s) {
    if (static_cast<std::size_t>(reportSections[s].kind) != s) return false;
  }
  return true;
}());

// A row's place among the report's rows, numbered from 0 section by section,
// each section's rows in the tracks' order: `section` is the section's index,
// `position` the track's place in the table, from 1.
constexpr std::size_t reportRowIndex(std::size_t section, int position) {
  return section * trackCount + static_cast<std::size_t>(position - 1);
}

}  // namespace torvelin
