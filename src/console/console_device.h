#pragma once
// What a console that draws its own screen works with: a display that shows
// the screen model, keys already decoded, and the stop requests that concern
// it. A terminal is one such device, a window another.

#include <chrono>
#include <string_view>
#include <optional>
#include <vector>

#include "screen/key_decoder.h"
#include "screen/screen_model.h"
#include "platform/stop_requests.h"

namespace torvelin {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // False when no keys can be read: the answers come from standard input.
  virtual bool hasKeyboard() const = 0;

  // Brings the display to `screen`; the cursor shows where asked.
  virtual void show(const ScreenModel& screen, bool cursorVisible, bool ringBell) = 0;
  // The next frame draws everything again.
  virtual void invalidate() = 0;

  // The keys pressed, waiting at most `timeout` (none: until a key arrives
  // or a stop request is recorded); maybe none. Throws platform::SystemError when
  // the keyboard can no longer be read.
  virtual std::vector<KeyEvent> readKeys(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Drops every key pressed and not yet given out.
  virtual void discardKeys() = 0;

  // A resize has already been taken into account when it is given out here;
  // the console only needs to show the screen again.
  virtual platform::StopRequests takeStopRequests() = 0;

  // Steps aside until the shell continues the program, then takes the
  // display again.
  virtual void suspend() = 0;
  // Gives the display back for good.
  virtual void close() = 0;
  // After close: writes `line` and a line end where giving the display back
  // took the screen's text with it (a terminal's alternate screen).
  virtual void writeAfterClose(std::string_view line) = 0;
};

}  // namespace torvelin
