#pragma once
// A terminal that is a stream of bytes both ways (the POSIX terminals):
// frames of escape sequences out, the bytes its keys send in, which the
// console decodes; the stop requests that concern it, and stepping aside
// for a suspend.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/character_set.h"
#include "platform/keys.h"
#include "platform/stop_requests.h"

namespace torvelin::platform {

struct TerminalExtent {
  int rows;
  int columns;
};

class ByteTerminal {
 public:
  virtual ~ByteTerminal() = default;

  // False when the standard input is not the terminal: no keys can be read.
  virtual bool hasKeyboard() const = 0;
  // Whether the terminal says it shows 24-bit colour.
  virtual bool hasTrueColour() const = 0;
  virtual TerminalExtent extent() const = 0;
  // The character set the terminal shows.
  virtual const CharacterSet& characterSet() const = 0;
  // The strings the terminal is known to send for keys.
  virtual KeySequences keySequences() const = 0;

  // Writes one frame with a single write.
  virtual void write(std::string_view frame) = 0;
  // Waits until keys arrive or a stop request is recorded, at most
  // `timeout` (none: without limit), and gives the bytes read, maybe none.
  virtual std::string readBytes(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Milliseconds on a clock that never goes back.
  virtual std::chrono::milliseconds now() const = 0;
  virtual StopRequests takeStopRequests() = 0;

  // Gives the terminal back, stops the process until the shell continues it,
  // then takes the terminal again. The screen must then be drawn afresh.
  virtual void suspend() = 0;
  // Gives the terminal back for good.
  virtual void close() = 0;
};

}  // namespace torvelin::platform
