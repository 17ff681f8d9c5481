#pragma once
// The one way the program's own messages reach the player, outside the
// report: the command line's refusals, written before anything else is
// shown, the texts it only prints, and, once the display is given back, a
// failure told again and the pages that could not be saved. The report never
// uses it.

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace torvelin {

class MessageSink {
 public:
  MessageSink(std::string_view programName, platform::Platform& system);
  MessageSink(const MessageSink&) = delete;
  MessageSink& operator=(const MessageSink&) = delete;

  // A line on standard error as it is: a usage error names the program
  // itself.
  void tellLine(std::string_view line);
  // A line on standard error after the program's name.
  void complain(std::string_view what);
  // The same for what the player has read already and ended with a key: it
  // is not kept in view once more.
  void complainSeen(std::string_view what);
  // A text asked for on standard output, such as the help; kept for the end
  // alone where there is no standard output. Throws Refusal when standard
  // output refuses it.
  void print(std::string_view text);

  // The program is about to end: everything told, once more where the
  // system would take it away with the program's console window (see
  // Platform::keepMessagesInView).
  void keepInView();

 private:
  std::string programName_;
  platform::Platform& system_;
  std::string told_;
};

// What a program says when standard output refuses its text, as the tools of
// the system do: it ends with exit status 1.
inline constexpr std::string_view outputRefusal = "standard output refused the text";

// Standard output went to a pipe whose reader has gone (`| head`, a pager
// quit early): nothing is left to write for, and the program ends quietly,
// as the system's tools do.
struct OutputReaderGone {};

// Writes `text` on standard output. Throws Refusal (outputRefusal) when
// standard output refuses it, and OutputReaderGone when nothing reads it.
void writeStandardOutput(platform::StandardStreams& streams, std::string_view text);

}  // namespace torvelin
