// The log reader on arbitrary bytes, cut into two pieces where the first
// byte says. Every row it gives is a track's place in a section with a
// printed speed and a whole date and time or none, and the history made of only the rows that changed, with
// the repeated sections passed over whole, is the history made of every row.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/record_history.h"
#include "log/log_reader.h"

namespace {

using namespace torvelin;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "log reader fuzz: %s\n", what);
  std::abort();
}

std::string historyOf(std::string_view bytes, std::size_t cut, RowsGiven given) {
  HistoryBuilder builder;
  LoggedRowSink sink = builder.sink();
  LoggedRowSink checked{[&sink](const LoggedRow& row) {
                          if (row.position < 1 || row.position > static_cast<int>(trackCount)) finding("position");
                          if (row.mph.empty()) finding("a row without a speed");
                          // Dated whole, or undated where its header is missing or no date.
                          const bool undated = row.date.empty() && row.time.empty();
                          if (!undated && (row.date.size() != 10 || row.time.size() != 8)) finding("date or time");
                          sink.row(row);
                        }};
  LogReader reader(checked, given);
  reader.bytes(bytes.substr(0, cut));
  reader.bytes(bytes.substr(cut));
  reader.end();
  const RecordHistory history = builder.finish(reader.skippedLines());
  std::string text = std::to_string(history.skippedLines);
  for (std::size_t section = 0; section < reportSections.size(); ++section) {
    for (std::size_t track = 0; track < trackCount; ++track) {
      for (const HistoryEntry& entry : history.entries(section, track)) {
        text += entry.date + entry.time + std::string(entry.driver) + "|" + std::string(entry.mph) + "\n";
      }
      text += "--\n";
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = bytes.empty() ? 0 : data[0] * bytes.size() / 256;
  const std::string everyRow = historyOf(bytes, bytes.size(), RowsGiven::all);
  if (historyOf(bytes, cut, RowsGiven::changed) != everyRow) finding("the changed rows make another history");
  return 0;
}
