#pragma once
// The league as pages of the display, 80 x 30 in the report's manner: the
// standings first, then the tracks, as many to a page as fit. Each page
// begins with the report's line of asterisks or dashes and ends, as the
// report's pages do, with its dash line in white and the cursor where the
// prompt goes; the titles are yellow, the columns' heads light cyan and the
// rows light grey. A block too long for a page goes on over the next, its
// title said again.

#include <vector>

#include "league/league_table.h"
#include "screen/screen_model.h"

namespace torvelin {

std::vector<ScreenModel> leaguePages(const League& league);

}  // namespace torvelin
