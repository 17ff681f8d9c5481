#pragma once
// The line editor of a prompt: one entry of up to 255 characters, typed and
// edited at the cursor, echoed through the screen model so that it wraps and
// scrolls like any other text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "output/key_decoder.h"
#include "output/screen_model.h"

namespace torvelin {

class LineEditor {
 public:
  static constexpr std::size_t longestEntry = 255;

  enum class Outcome { Editing, Entered, Broken };

  // The entry begins at the screen's cursor, in overwrite mode.
  explicit LineEditor(ScreenModel& screen);

  Outcome apply(const KeyEvent& key);

  const std::string& entry() const { return entry_; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

 private:
  void place(std::uint8_t code);
  void insertSpaces(std::size_t count);
  void redraw(std::size_t previousLength);
  void followScrolling();

  ScreenModel& screen_;
  int startRow_;
  int startColumn_;  // 81 when the prompt filled its row
  std::uint64_t scrollsSeen_;
  std::string entry_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

}  // namespace torvelin
