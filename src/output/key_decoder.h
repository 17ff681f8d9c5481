#pragma once
// Turns the bytes a terminal sends for key presses into keys. Pure: the bytes
// and the time they arrived go in, keys come out. A lone Esc can only be told
// from the start of a sequence by waiting, so it is given out once
// `escapeWait` has passed without more bytes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin {

enum class Key {
  Character,  // `code` is the code page 437 byte
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  Escape,
  Tab,
  Enter,
  CtrlC,
  Pause,        // Ctrl+S
  PrinterEcho,  // Ctrl+P
  Suspend,      // Ctrl+Z
  Function,     // `code` is 1 to 12
  Unassigned,   // a key with no function here, or a glyph the code page lacks
};

struct KeyEvent {
  Key key;
  std::uint8_t code = 0;
  bool operator==(const KeyEvent&) const = default;
};

using KeyTime = std::chrono::milliseconds;

class KeyDecoder {
 public:
  static constexpr KeyTime escapeWait{50};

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

  std::string pending_;
  KeyTime pendingSince_{};
  bool afterCarriageReturn_ = false;  // the last byte decoded was a CR
  KeyTime lastFeed_{};
};

}  // namespace torvelin
