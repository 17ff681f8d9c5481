#pragma once
// The history's charts saved as DIR/player-best.png, DIR/opponent-best.png
// and DIR/track-record.png, each made whole under a name of this run's and
// then put in its place, as the pages are.

#include <string>
#include <vector>

#include "data/record_history.h"
#include "vga/page_png.h"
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
  // saves each; gives them in that order. Throws Refusal with the
  // message to show.
  std::vector<PagePixels> save(const RecordHistory& history);

 private:
  std::string directory_;  // as the player named it
  std::string absoluteDirectory_;
};

}  // namespace torvelin::vga
