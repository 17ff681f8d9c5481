#pragma once
// A run's charts saved in DIR: the history's as DIR/player-best.png,
// DIR/opponent-best.png and DIR/track-record.png, a league's as one image a
// track (DIR/atlanta.png, ...). Each is made whole under a name of this
// run's, and then all are put in their places together, so that the
// directory holds one run's charts, never some of one run's and some of
// another's.

#include <string>
#include <vector>

#include "vga/history_chart.h"
#include "vga/page_raster.h"
#include "vocabulary/refusal.h"

namespace torvelin::vga {

class ChartFiles {
 public:
  // Fixes where the charts go; a relative directory is taken from the
  // current directory as it is now. Nothing is made yet. Throws
  // Refusal with the message to show when the place cannot be told.
  explicit ChartFiles(std::string directory);

  // Makes the directory when it is missing, draws one chart a section and
  // saves them; gives them in that order. Throws Refusal with the message
  // to show; the directory then holds the charts it held before, or, where
  // the last step failed part-way, none.
  std::vector<PagePixels> save(const ChartedHistory& history);

  // The same for any set of charts, each with its file's name.
  struct NamedChart {
    std::string name;  // "atlanta.png"
    PagePixels pixels;
  };
  void save(const std::vector<NamedChart>& charts);

 private:
  std::string inDirectory(std::string_view name) const;

  std::string directory_;  // as the player named it
  std::string absoluteDirectory_;
};

}  // namespace torvelin::vga
