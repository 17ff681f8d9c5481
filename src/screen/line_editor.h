#pragma once
// The line editor of a prompt: one entry of up to 255 characters, typed and
// edited at the cursor, echoed through the screen model so that it wraps and
// scrolls like any other text. An edit draws the entry again only from the
// first cell it changed, and keeps what it drew for the printer echo.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "screen/key_decoder.h"
#include "screen/screen_model.h"

namespace torvelin {

class LineEditor {
 public:
  static constexpr std::size_t longestEntry = 255;

  enum class Outcome { Editing, Entered, Broken };

  // The entry begins at the screen's cursor, in overwrite mode.
  explicit LineEditor(ScreenModel& screen);

  Outcome apply(const KeyEvent& key);

  const std::string& entry() const { return entry_; }
  // The characters drawn since the last call, in the order drawn: typed
  // ones, the ones an edit moved, and the blanks that an edit left.
  std::string takeDrawn() { return std::exchange(drawn_, {}); }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

 private:
  void place(std::uint8_t code);
  void insertSpaces(std::size_t count);
  void redraw();
  void followScrolling();
  void placeScreenCursor(std::size_t index, bool atEnd);

  ScreenModel& screen_;
  int startRow_;
  int startColumn_;  // 81 when the prompt filled its row
  std::uint64_t scrollsSeen_;
  std::string entry_;
  std::string shown_;  // the entry as the screen shows it
  std::string drawn_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

}  // namespace torvelin
