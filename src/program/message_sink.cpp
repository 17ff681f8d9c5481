#include "program/message_sink.h"

#include <cstdio>

#include "platform/system_error.h"
#include "vocabulary/refusal.h"

namespace torvelin {

MessageSink::MessageSink(std::string_view programName, platform::Platform& system)
    : programName_(programName), system_(system) {}

void MessageSink::tellLine(std::string_view line) {
  const std::string ended = std::string(line) + "\n";
  told_ += ended;
  std::fputs(ended.c_str(), stderr);
  std::fflush(stderr);
}

void MessageSink::complain(std::string_view what) { tellLine(programName_ + ": " + std::string(what)); }

void MessageSink::print(std::string_view text) {
  writeStandardOutput(system_.streams(), text);
  told_ += text;
}

void MessageSink::keepInView() { system_.keepMessagesInView(told_); }

void writeStandardOutput(platform::StandardStreams& streams, std::string_view text) {
  try {
    streams.writeOutput(text);
  } catch (const platform::SystemError&) {
    throw Refusal(std::string(outputRefusal));
  }
}

}  // namespace torvelin
