/*
 * Lays the league's text lines out as display pages. The standings and then each track go as
 * blocks to one PageWriter, which keeps a single page under construction with the next free row,
 * turns the page where a block does not fit, and appends finished pages to the caller's vector.
 * The last page gets there only through the closing finishPage.
 */
#include "league/league_pages.h"

#include <string>

#include "data/record_history.h"
#include "league/league_output.h"
#include "report/report_texts.h"
#include "screen/cp437.h"
#include "vocabulary/display_colours.h"

namespace torvelin {
namespace {

// The dash line and the prompt take the window's last two rows at most.
constexpr int lastContentRow = windowRows - 2;

struct Block {
  std::string title;
  std::vector<std::string> lines;  // the columns' heads first
};

class PageWriter {
 public:
  explicit PageWriter(std::vector<ScreenModel>& pages) : pages_(pages) {}

  void startPage(std::string_view separator) {
    finishPage();
    page_ = ScreenModel();
    row_ = 1;
    draw(colours::white, separator);
    empty_ = true;
  }

  // The block where it fits: on this page, or from the top of the next.
  void add(const Block& block, std::string_view nextSeparator) {
    // One blank row after an earlier block, then the title, a blank row and the lines. With 30
    // window rows, content ends at row 28; a fresh page is free from row 2, so it takes 25 lines,
    // the heads and 24 rows, before a block is split.
    const int needed = (empty_ ? 0 : 1) + 2 + static_cast<int>(block.lines.size());
    if (!empty_ && row_ + needed - 1 > lastContentRow) startPage(nextSeparator);
    std::size_t next = 0;
    bool continued = false;
    while (next < block.lines.size()) {
      if (!empty_) ++row_;
      draw(colours::yellow, continued ? block.title + " (continued)" : block.title);
      ++row_;
      draw(colours::lightCyan, block.lines.front());
      if (next == 0) next = 1;
      while (next < block.lines.size() && row_ <= lastContentRow) draw(colours::lightGrey, block.lines[next++]);
      empty_ = false;
      if (next < block.lines.size()) {
        startPage(nextSeparator);
        continued = true;
      }
    }
  }

  // Row 0 means no page is open, so the first startPage appends nothing.
  void finishPage() {
    if (row_ == 0) return;
    draw(colours::white, dashLine);
    page_.moveCursor(row_, 1);
    pages_.push_back(page_);
    row_ = 0;
  }

 private:
  void draw(int colour, std::string_view utf8) {
    page_.setColour(colour);
    page_.moveCursor(row_, 1);
    for (const std::uint8_t code : cp437CodesOf(utf8)) page_.drawGlyph(code);
    ++row_;
  }

  std::vector<ScreenModel>& pages_;
  ScreenModel page_;
  int row_ = 0;  // the next row to draw; 0 before the first page
  bool empty_ = true;
};

}  // namespace

std::vector<ScreenModel> leaguePages(const League& league) {
  std::vector<ScreenModel> pages;
  PageWriter writer(pages);
  writer.startPage(asteriskLine);
  writer.add({"League: " + standingsTitle(league), standingsLines(league)}, dashLine);
  // Tracks begin on a new page even where the standings leave room.
  writer.startPage(dashLine);
  for (std::size_t t = 0; t < trackCount; ++t) {
    writer.add({std::string(trackName(trackTable()[t])), trackLines(league, t)}, dashLine);
  }
  writer.finishPage();
  return pages;
}

}  // namespace torvelin
