#pragma once
// A league in the forms the program writes it: text for a person within 80
// columns (the standings, then each track), and CSV and JSON for other
// programs, one row a player and track. Names are code page 437 in the
// game's files and UTF-8 here, as in the other listings.

#include <string>
#include <vector>

#include "data/data_output.h"
#include "league/league_table.h"
#include "vocabulary/data_format.h"

namespace torvelin {

// The player's name as the league shows it: the folder's or zip's name
// beside a name two players share, in UTF-8.
std::string shownPlayerName(const League& league, std::size_t player);

// "Standings of 20 players".
std::string standingsTitle(const League& league);
// The text form's lines, in UTF-8 and within 80 columns, without line ends:
// the standings' header and rows, and a track's.
std::vector<std::string> standingsLines(const League& league);
std::vector<std::string> trackLines(const League& league, std::size_t track);

// Why a track has no time, in a few words: "File not found (--explain
// 0201:0103)".
std::string noTimeReason(const TrackLap& lap);

// Columns track,place,player,folder,lap_time,mph,gap_mph,gap_seconds,no_time,
// in the track table's order and each track's order.
std::string leagueOutput(const League& league, DataFormat format, CsvStart start = CsvStart::plain);

}  // namespace torvelin
