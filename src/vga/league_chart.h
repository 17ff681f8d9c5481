#pragma once
// A league's gaps as charts, one a track, each a page of the display
// (640 x 480 in its 16 colours, every text in its font on the 80 x 30
// grid): the track's name and its fastest lap above, then a row a player in
// the track's order, with the place, the name, the gap in seconds and a bar
// as long as the gap, the longest reaching the right edge; a player without
// a time says so in red. A track of more players than the page's rows ends
// with how many more there are.

#include <string>

#include "league/league_table.h"
#include "vga/page_raster.h"

namespace torvelin {

// "atlanta.png": the track's folder's name.
std::string leagueChartName(std::size_t track);

PagePixels rasteriseLeagueChart(const League& league, std::size_t track);

}  // namespace torvelin
