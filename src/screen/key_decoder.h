#pragma once
// Turns the bytes a terminal sends for key presses into keys. Pure: the bytes
// and the time they arrived go in, keys come out. A lone Esc can only be told
// from the start of a sequence by waiting, so it is given out once
// `escapeWait` has passed without more bytes.
//
// The terminal's own key strings come first; then a few that terminals send
// whatever they claim to be; then the forms of the xterm family (CSI and SS3
// with modifiers), which most terminals follow. A sequence none of them knows
// is dropped whole, so that none of its bytes is taken for a typed character.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace torvelin {

using platform::Key;
using platform::KeyEvent;

using KeyTime = std::chrono::milliseconds;

// The key a typed character stands for, as the byte of a terminal does: a
// control character's own key (Ctrl+C, Ctrl+S, Tab, Enter and the rest),
// the code page's character, or Unassigned for one the code page lacks.
KeyEvent keyOfCharacter(char32_t character);
// The key of a keyboard that gives its key presses whole: nothing waits to
// be told from the start of a longer string.
KeyEvent keyOf(const platform::KeyPress& press);

class KeyDecoder {
 public:
  static constexpr KeyTime escapeWait{50};

  // `terminalKeys`: the strings the terminal in use is known to send.
  explicit KeyDecoder(platform::KeySequences terminalKeys = {});

  // The keys completed by `bytes`, which arrived at `now`. A sequence still
  // incomplete waits for more bytes or for its time to run out.
  std::vector<KeyEvent> feed(std::string_view bytes, KeyTime now);
  // The keys whose wait has run out by `now`.
  std::vector<KeyEvent> expire(KeyTime now);
  // When expire will next have something to give; none when nothing waits.
  std::optional<KeyTime> deadline() const;
  void reset();

 private:
  void decode(std::vector<KeyEvent>& keys, bool timedOut);

  platform::KeySequences terminalKeys_;

  std::string pending_;
  KeyTime pendingSince_{};
  bool afterCarriageReturn_ = false;  // the last byte decoded was a CR
  KeyTime lastFeed_{};
};

}  // namespace torvelin
