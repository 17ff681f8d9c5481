#pragma once
// The program's display, chosen when the program is linked: the terminal or
// plain text for torvelin, the window for torvelin-vga. The rest of the
// program is the same for both.

#include <memory>
#include <optional>
#include <string_view>

#include "output/console.h"
#include "output/page_sink.h"
#include "platform/signal_watch.h"
#include "platform/standard_streams.h"

namespace torvelin {

// The name the program's own messages begin with.
std::string_view programName();

// The console the report is shown on. `signals` is where a watch the
// console needs is kept; it outlives the console. `pages`, where given,
// receives the pages shown.
std::unique_ptr<Console> openConsole(platform::StandardStreams& streams,
                                     std::optional<platform::SignalWatch>& signals, PageSink* pages);

}  // namespace torvelin
