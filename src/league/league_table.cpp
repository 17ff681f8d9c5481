/*
 * Turns the players' laps into places per track and then into the standings. rankLeague first
 * fixes one order by name, which every later stable sort starts from, so ties come out the same
 * way throughout. The track loop fills the placings and adds up wins, place sums and timed tracks,
 * and the standings are sorted from those totals once all tracks are done.
 */
#include "league/league_table.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "speed/lap_time_gap.h"
#include "speed/speed_change.h"

namespace torvelin {

// Counts first, then walks the laps again in track order, since the map is ordered by name and
// could not tell which came first. Only a higher count replaces the best: Bo, Al, Al, Bo gives Bo.
std::string commonName(const PlayerLaps& laps) {
  std::map<std::string, int> counts;
  for (const TrackLap& lap : laps) {
    if (!lap.driver.empty()) ++counts[lap.driver];
  }
  std::string best;
  int bestCount = 0;
  for (const TrackLap& lap : laps) {
    if (lap.driver.empty()) continue;
    const int count = counts[lap.driver];
    if (count > bestCount) {
      best = lap.driver;
      bestCount = count;
    }
  }
  return best;
}

League rankLeague(std::vector<LeaguePlayer> players) {
  League league;
  league.players = std::move(players);
  const std::size_t count = league.players.size();
  std::map<std::string, int> nameCounts;
  for (const LeaguePlayer& player : league.players) {
    league.names.push_back(commonName(player.laps));
    ++nameCounts[league.names.back()];
  }
  // Needs the finished counts, hence a second loop. An empty name is marked as shared even when
  // only one player has it.
  for (const std::string& name : league.names) league.nameShared.push_back(name.empty() || nameCounts[name] > 1);

  // Players of equal standing or equal speed are listed by name, then in
  // the order they were given.
  std::vector<std::size_t> byName(count);
  std::iota(byName.begin(), byName.end(), std::size_t{0});
  // std::stable_sort, not the ranges one: the browser build's library has
  // none yet.
  std::stable_sort(byName.begin(), byName.end(),
                   [&](std::size_t a, std::size_t b) { return league.names[a] < league.names[b]; });

  std::vector<int> wins(count, 0), placeSums(count, 0), timed(count, 0);
  for (std::size_t t = 0; t < trackCount; ++t) {
    std::vector<std::size_t> order;
    for (const std::size_t p : byName) {
      if (league.players[p].laps[t].timed) order.push_back(p);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return league.players[a].laps[t].speed > league.players[b].laps[t].speed;
    });
    std::vector<Placing>& placings = league.tracks[t];
    int lastPlace = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const TrackLap& lap = league.players[order[i]].laps[t];
      const TrackLap& fastest = league.players[order.front()].laps[t];
      // Equal speeds share a place and the next place skips: speeds 180, 179, 179, 178 give 1, 2,
      // 2, 4, and a player without a time then adds 5 to their sum.
      const int place = i > 0 && lap.speed == league.players[order[i - 1]].laps[t].speed ? lastPlace
                                                                                          : static_cast<int>(i) + 1;
      lastPlace = place;
      placings.push_back({order[i], place, speedChange(fastest.mph, lap.mph),
                          lapTimeGapSeconds(fastest.lapTimeValue, lap.lapTimeValue)});
      if (place == 1) ++wins[order[i]];
      placeSums[order[i]] += place;
      ++timed[order[i]];
    }
    for (const std::size_t p : byName) {
      if (league.players[p].laps[t].timed) continue;
      placings.push_back({p, std::nullopt, {}, {}});
      // Where nobody has a time, the last place is still 0 and each player adds 1.
      placeSums[p] += lastPlace + 1;
    }
  }

  std::vector<std::size_t> order = byName;
  const auto ahead = [&](std::size_t a, std::size_t b) {
    return wins[a] != wins[b] ? wins[a] > wins[b] : placeSums[a] < placeSums[b];
  };
  std::stable_sort(order.begin(), order.end(), ahead);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t p = order[i];
    // The list is sorted, so a player whom the one before is not ahead of has equal wins and an
    // equal place sum.
    const bool sharesPlace = i > 0 && !ahead(order[i - 1], p);
    const int place = sharesPlace ? league.standings.back().place : static_cast<int>(i) + 1;
    league.standings.push_back({p, place, wins[p], placeSums[p], timed[p]});
  }
  return league;
}

}  // namespace torvelin
