#pragma once
// A league: several players' best laps side by side. For each track every
// player with a time, fastest first, with the gap to the fastest; then the
// standings: tracks won first, then the sum of the places, where a track
// without a time counts as one place behind that track's last.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "league/player_laps.h"

namespace torvelin {

struct LeaguePlayer {
  std::string source;      // the folder or zip as the organiser named it
  std::string sourceName;  // its last name, as the system spells it
  PlayerLaps laps;
};

// A player's name: the most common name over their sixteen tracks (of two
// as common, the one met first in the track table's order); empty where no
// file could be read.
std::string commonName(const PlayerLaps& laps);

struct Placing {
  std::size_t player;        // index into League::players
  std::optional<int> place;  // none without a time
  std::string gapMph;        // to the fastest, "+0" for the fastest; empty without a time
  std::string gapSeconds;    // "+0.077"; empty without a time
};

struct Standing {
  std::size_t player;
  int place;
  int wins;         // tracks on which the player shares first place or holds it
  int placeSum;     // a track without a time counts as one behind its last
  int timedTracks;
};

struct League {
  std::vector<LeaguePlayer> players;
  std::vector<std::string> names;  // each player's commonName, code page 437
  // Whether a player's name is shared with another, so that the folder's
  // or zip's name goes beside it.
  std::vector<bool> nameShared;
  // In the track table's order: the players with a time fastest first,
  // equal speeds sharing a place, then those without one.
  std::array<std::vector<Placing>, trackCount> tracks;
  std::vector<Standing> standings;
};

League rankLeague(std::vector<LeaguePlayer> players);

}  // namespace torvelin
