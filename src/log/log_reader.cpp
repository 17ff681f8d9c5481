#include "log/log_reader.h"

#include <cstring>
#include <memory>

#include "log/report_log.h"
#include "platform/system_error.h"
#include "vocabulary/entry_names.h"

namespace torvelin {

void LogLineSplitter::bytes(std::string_view chunk) {
  while (!chunk.empty()) {
    if (partial_.empty() && !overlongPartial_) {
      chunk.remove_prefix(rows_.takeRepeatedRows(chunk));
      if (chunk.empty()) return;
    }
    const void* found = std::memchr(chunk.data(), '\n', chunk.size());
    if (found == nullptr) {
      if (!overlongPartial_) {
        if (partial_.size() + chunk.size() > longestLine) {
          overlongPartial_ = true;
          partial_.clear();
        } else {
          partial_.append(chunk);
        }
      }
      return;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
    if (overlongPartial_) {
      overlongPartial_ = false;
      rows_.overlongLine();
    } else if (partial_.empty()) {
      finishLine(chunk.substr(0, end));
    } else if (partial_.size() + end > longestLine) {
      partial_.clear();
      rows_.overlongLine();
    } else {
      partial_.append(chunk.substr(0, end));
      finishLine(partial_);
      partial_.clear();
    }
    chunk.remove_prefix(end + 1);
  }
}

void LogLineSplitter::finishLine(std::string_view text) {
  if (text.ends_with('\r')) text.remove_suffix(1);
  rows_.line(text);
}

void LogLineSplitter::end() {
  if (overlongPartial_) {
    rows_.overlongLine();
  } else if (!partial_.empty() && partial_.find_first_not_of(endOfFileMark) != std::string::npos) {
    finishLine(partial_);
  }
  partial_.clear();
  overlongPartial_ = false;
  rows_.end();
}

LogReading readReportLog(platform::FileSystem& files, const LoggedRowSink& sink, RowsGiven given) {
  const platform::FileHandle file = withNamesMatched(
      files, std::string(reportLogName), [&files](const std::string& name) { return files.openReadOnly(name); });
  struct Closer {
    platform::FileSystem& files;
    platform::FileHandle file;
    ~Closer() {
      try {
        files.close(file);
      } catch (const platform::SystemError&) {
        // Nothing was written to it: nothing is lost.
      }
    }
  } closer{files, file};

  LogReader reader(sink, given);
  constexpr std::size_t bufferBytes = 1 << 20;
  const auto buffer = std::make_unique<std::byte[]>(bufferBytes);
  for (;;) {
    const std::size_t got = files.read(file, std::span(buffer.get(), bufferBytes));
    if (got == 0) break;
    reader.bytes(std::string_view(reinterpret_cast<const char*>(buffer.get()), got));
  }
  reader.end();
  return {reader.skippedLines()};
}

}  // namespace torvelin
