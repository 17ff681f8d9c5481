#pragma once
// Draws the screen model on a terminal: the bytes of one frame, holding only
// the cells that changed since the last frame. Everything in a frame is a
// sequence built here or a code page 437 glyph in the terminal's character
// set, so no byte of the data ever reaches the terminal raw.

#include <array>
#include <string>

#include "screen/glyph_encoding.h"
#include "screen/screen_model.h"

namespace torvelin {

enum class ColourMode {
  TrueColour,  // the palette's own intensities
  Sixteen,     // the terminal's 16 standard colours
};

struct TerminalSize {
  int rows;
  int columns;
};

class ScreenRenderer {
 public:
  ScreenRenderer(ColourMode mode, TerminalSize size, GlyphEncoding glyphs);

  // The next frame draws everything again: after a resize, or when the
  // terminal's contents are unknown (the program was stopped meanwhile).
  void resize(TerminalSize size);
  void invalidate() { redrawAll_ = true; }

  // The frame that brings the terminal to `screen`; empty when nothing
  // changed.
  std::string render(const ScreenModel& screen, bool showCursor, bool ringBell);

 private:
  void followCursor(const ScreenModel& screen);
  void appendColour(std::string& out, int colour) const;
  void appendBackground(std::string& out) const;

  ColourMode mode_;
  TerminalSize size_;
  GlyphEncoding glyphs_;
  ScreenCells shown_{};
  bool redrawAll_ = true;
  // The model's row and column at the terminal's top left: on a terminal
  // smaller than the screen, the part that holds the cursor is shown.
  int top_ = 1;
  int left_ = 1;
  int shownColour_ = -1;
  int shownCursorRow_ = 0;
  int shownCursorColumn_ = 0;
  bool shownCursorVisible_ = false;
};

}  // namespace torvelin
