#include "log/log_reader.h"

#include <cstring>
#include <memory>
#include <new>

#include "log/report_log.h"
#include "platform/system_error.h"
#include "vocabulary/end_of_file_mark.h"
#include "vocabulary/entry_names.h"

namespace torvelin {

namespace {

// An overlong piece's bytes kept: enough for the line of asterisks that may
// end it, and a carriage return.
constexpr std::size_t tailKept = asteriskLine.size() + 1;

}  // namespace

void LogLineSplitter::bytes(std::string_view chunk) {
  while (!chunk.empty()) {
    if (partial_.empty() && !overlongPartial_ && joined_.empty()) {
      chunk.remove_prefix(rows_.takeRepeatedRows(chunk));
      if (chunk.empty()) return;
    }
    const void* found = std::memchr(chunk.data(), '\n', chunk.size());
    if (found == nullptr) {
      if (overlongPartial_) {
        keepTail(chunk);
      } else if (partial_.size() + chunk.size() > longestLine) {
        overlongPartial_ = true;
        keepTail(partial_);
        keepTail(chunk);
        partial_.clear();
      } else {
        partial_.append(chunk);
      }
      return;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
    if (overlongPartial_) {
      overlongPartial_ = false;
      keepTail(chunk.substr(0, end));
      giveOverlong();
    } else if (partial_.empty()) {
      // Most lines: a whole line in the chunk, ended by CR LF.
      if (end > 0 && end <= longestLine && chunk[end - 1] == '\r' && (end == 1 || chunk[end - 2] != '\r') &&
          joined_.empty()) {
        rows_.line(chunk.substr(0, end - 1));
      } else {
        piece(chunk.substr(0, end));
      }
    } else if (partial_.size() + end > longestLine) {
      keepTail(partial_);
      keepTail(chunk.substr(0, end));
      partial_.clear();
      giveOverlong();
    } else {
      partial_.append(chunk.substr(0, end));
      piece(partial_);
      partial_.clear();
    }
    chunk.remove_prefix(end + 1);
  }
}

// The text before a line feed.
void LogLineSplitter::piece(std::string_view text) {
  // However the chunks fell, a piece that long is no report's.
  if (text.size() > longestLine) {
    keepTail(text);
    giveOverlong();
    return;
  }
  const bool returnBefore = text.ends_with('\r');
  if (returnBefore) {
    text.remove_suffix(1);
    // The writer's lines never end in a line feed before their CR LF: a
    // CR LF right after a line feed is a name's, as a record file's line
    // may hold LF CR LF.
    if (text.empty() && !joined_.empty() && joined_.size() + 2 <= longestLine) {
      joined_ += "\r\n";
      return;
    }
    // CR CR LF, as some editors and transfers end lines: no line of the
    // writer's ends in a carriage return.
    while (text.ends_with('\r')) text.remove_suffix(1);
    if (joined_.empty()) {
      rows_.line(text);
    } else if (joined_.size() + text.size() > longestLine) {
      givePiecesJoined();
      rows_.line(text);
    } else {
      joined_ += text;
      rows_.line(joined_, true);
      joined_.clear();
    }
    return;
  }
  if (joined_.size() + text.size() + 1 > longestLine) givePiecesJoined();
  joined_ += text;
  joined_ += '\n';
}

void LogLineSplitter::givePiecesJoined() {
  for (std::size_t at = 0; at < joined_.size();) {
    const std::size_t end = joined_.find('\n', at);
    rows_.line(withoutLineEnd(std::string_view(joined_).substr(at, end - at)));
    at = end + 1;
  }
  joined_.clear();
}

void LogLineSplitter::keepTail(std::string_view bytes) {
  if (bytes.size() >= tailKept) {
    tail_.assign(bytes.substr(bytes.size() - tailKept));
    return;
  }
  tail_.append(bytes);
  if (tail_.size() > tailKept) tail_.erase(0, tail_.size() - tailKept);
}

void LogLineSplitter::giveOverlong() {
  givePiecesJoined();
  std::string_view tail = tail_;
  if (tail.ends_with('\r')) tail.remove_suffix(1);
  rows_.overlongLine(tail);
  tail_.clear();
}

void LogLineSplitter::end() {
  if (overlongPartial_) {
    overlongPartial_ = false;
    giveOverlong();
  } else if (!partial_.empty() && partial_.find_first_not_of(endOfFileMark) != std::string::npos) {
    // The last line, without its line end.
    if (!partial_.ends_with('\r')) partial_ += '\r';
    piece(partial_);
  }
  if (!joined_.empty()) {
    // A CR LF after a line feed at the very end ended the last line.
    if (joined_.ends_with("\n\r\n")) joined_.resize(joined_.size() - 2);
    joined_.pop_back();
    rows_.line(joined_, true);
  }
  partial_.clear();
  joined_.clear();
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
  // On a page boundary: the kernel's copy into a buffer a few bytes off
  // one (as a large allocation is placed) took six times as long on this
  // program's test machines.
  constexpr std::size_t bufferBytes = 1 << 20;
  constexpr std::align_val_t pageAlignment{4096};
  const std::unique_ptr<std::byte[], void (*)(std::byte*)> buffer(
      static_cast<std::byte*>(::operator new[](bufferBytes, pageAlignment)),
      [](std::byte* bytes) { ::operator delete[](bytes, pageAlignment); });
  for (;;) {
    const std::size_t got = files.read(file, std::span(buffer.get(), bufferBytes));
    if (got == 0) break;
    reader.bytes(std::string_view(reinterpret_cast<const char*>(buffer.get()), got));
  }
  reader.end();
  return {reader.skippedLines(), reader.rowsOfOneTrack(), reader.rowsOfOneTrackCount()};
}

}  // namespace torvelin
