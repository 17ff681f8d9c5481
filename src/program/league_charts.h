#pragma once
// A league's charts, where --league --chart asks for them; each program
// says how it draws them (ProgramParts::leagueChartsIn).

#include "league/league_table.h"

namespace torvelin {

class LeagueCharts {
 public:
  virtual ~LeagueCharts() = default;
  // Draws one chart a track. Throws Refusal with the message to show when
  // it cannot.
  virtual void draw(const League& league) = 0;
};

}  // namespace torvelin
