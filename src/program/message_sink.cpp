/*
 * Writes messages to the standard streams and gathers in told_ the text that keepInView hands to
 * the platform: tellLine, complain and print add to it, complainSeen does not. writeStandardOutput
 * turns a platform write error into Refusal or OutputReaderGone.
 */
#include "program/message_sink.h"

#include "platform/system_error.h"
#include "vocabulary/refusal.h"

namespace torvelin {

MessageSink::MessageSink(std::string_view programName, platform::Platform& system)
    : programName_(programName), system_(system) {}

void MessageSink::tellLine(std::string_view line) {
  told_ += std::string(line) + "\n";
  system_.streams().writeErrorLine(line);
}

void MessageSink::complain(std::string_view what) { tellLine(programName_ + ": " + std::string(what)); }

void MessageSink::complainSeen(std::string_view what) {
  system_.streams().writeErrorLine(programName_ + ": " + std::string(what));
}

void MessageSink::print(std::string_view text) {
  // A window program started from the desktop has nowhere to print: the text
  // is shown as it ends.
  if (!system_.streams().outputIsMissing()) writeStandardOutput(system_.streams(), text);
  // Not reached when the write throws, so refused text is not kept; with standard output missing,
  // this is the only place the text goes.
  told_ += text;
}

void MessageSink::keepInView() { system_.keepMessagesInView(told_); }

void writeStandardOutput(platform::StandardStreams& streams, std::string_view text) {
  try {
    streams.writeOutput(text);
  } catch (const platform::SystemError& refusal) {
    if (refusal.kind() == platform::ErrorKind::readerGone) throw OutputReaderGone{};
    throw Refusal(std::string(outputRefusal));
  }
}

}  // namespace torvelin
