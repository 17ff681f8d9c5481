#include "log/report_log.h"

#include <algorithm>

#include "platform/system_error.h"
#include "vocabulary/entry_names.h"
#include "speed/row_format.h"
#include "vocabulary/file_failure.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using platform::ErrorKind;
using platform::SystemError;

std::string logPath() { return std::string(reportLogName); }

}  // namespace

ReportLog::~ReportLog() { closeFile(); }

void ReportLog::openLogBlock() {
  if (file_) throw RunFailure(message::fileAlreadyOpen, FailurePlace::logAlreadyOpen, logPath());
  const platform::FileHandle file = openOrCreate();
  file_ = file;
  fill_ = 0;
  try {
    // Two runs in one directory would otherwise both append at the same end
    // and overwrite each other's blocks. Where the file system cannot lock,
    // the block is written without: the lock must never fail a run.
    try {
      files_.lockExclusive(file, stopCheck_);
    } catch (const SystemError& error) {
      if (error.kind() != ErrorKind::lockUnsupported) throw;
    }
    placeAtWritePosition(file);
  } catch (const SystemError& error) {
    closeFile();
    throw RunFailure(failureMessage(FileStep::useLog, error.kind()), FailurePlace::lockLog, logPath());
  }
  fill_ = 0;
}

platform::FileHandle ReportLog::openOrCreate() {
  // A log copied from another system may be upper case (TORVELIN.TXT): that
  // file is the log, and no second one is created beside it.
  const std::string name(reportLogName);
  try {
    return withNamesMatched(files_, name,
                            [this](const std::string& matched) { return files_.openReadWrite(matched); });
  } catch (const SystemError& error) {
    if (error.kind() != ErrorKind::missingFile) {
      throw RunFailure(failureMessage(FileStep::openLog, error.kind()), FailurePlace::openLog, name);
    }
  }
  try {
    files_.createFile(name);
  } catch (const SystemError& error) {
    // Another run may have created it a moment ago; then it is simply there.
    if (error.kind() != ErrorKind::alreadyExists) {
      throw RunFailure(failureMessage(FileStep::createLog, error.kind()), FailurePlace::createLog, name);
    }
  }
  try {
    return files_.openReadWrite(name);
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::reopenLog, error.kind()), FailurePlace::reopenCreatedLog, name);
  }
}

// New text goes over a Ctrl-Z that an editor left in the last 128 bytes, so
// the mark does not end the file for readers that stop at it. Otherwise it
// goes at the end, where reading the tail has left the file.
void ReportLog::placeAtWritePosition(platform::FileHandle file) {
  const std::uint64_t length = files_.seekToEnd(file);
  if (length == 0) return;
  const std::uint64_t start = length > tailSearched ? length - tailSearched : 0;
  std::array<std::byte, tailSearched> tail{};
  const std::size_t wanted = static_cast<std::size_t>(length - start);
  std::size_t held = 0;
  while (held < wanted) {
    const std::size_t got = files_.readAt(file, start + held, std::span(tail).subspan(held, wanted - held));
    if (got == 0) break;
    held += got;
  }
  const auto end = tail.begin() + static_cast<std::ptrdiff_t>(held);
  const auto mark = std::find(tail.begin(), end, endOfFileMark);
  if (mark == end) return;
  // The bytes after the mark are not text: the file is cut there, so that
  // none of them is left inside or after the new text.
  const std::uint64_t markOffset = start + static_cast<std::uint64_t>(mark - tail.begin());
  files_.truncate(file, markOffset);
  files_.seek(file, markOffset);
}

void ReportLog::writeLogLine(std::string_view text) {
  if (!file_) throw RunFailure(message::badFileNameOrNumber, FailurePlace::logLineWithoutBlock, logPath());
  writeText(text);
  writeText("\r\n");
}

void ReportLog::writeLogRow(const ReportRow& row) {
  if (!file_) throw RunFailure(message::badFileNameOrNumber, FailurePlace::logRowWithoutBlock, logPath());
  // The layout works the speed out first: a bad lap time fails here, before
  // any character of the row is in the buffer.
  for (const std::string& line : formatLogRow(row)) {
    writeText(line);
    writeText("\r\n");
  }
}

void ReportLog::closeLogBlock() {
  if (!file_) return;
  writeBuffer();
  const platform::FileHandle file = *file_;
  file_.reset();
  try {
    files_.close(file);
  } catch (const SystemError& error) {
    failWrite(error.kind(), FailurePlace::closeLog);
  }
}

void ReportLog::closeAfterFailure() noexcept {
  if (!file_) return;
  try {
    writeBuffer();
  } catch (...) {
  }
  closeFile();
}

void ReportLog::writeText(std::string_view text) {
  for (char c : text) put(c);
}

void ReportLog::put(char c) {
  if (fill_ == buffer_.size()) writeBuffer();
  buffer_[fill_++] = c;
}

void ReportLog::writeBuffer() {
  if (fill_ == 0) return;
  const std::size_t count = fill_;
  fill_ = 0;
  std::size_t stored = 0;
  try {
    stored = files_.write(*file_, std::as_bytes(std::span(buffer_.data(), count)));
  } catch (const SystemError& error) {
    failWrite(error.kind(), FailurePlace::writeLog);
  }
  if (stored < count) {
    closeFile();
    throw RunFailure(message::diskFull, FailurePlace::logDiskFull, logPath());
  }
}

void ReportLog::failWrite(ErrorKind kind, FailurePlace place) {
  closeFile();
  throw RunFailure(failureMessage(FileStep::useLog, kind), place, logPath());
}

void ReportLog::closeFile() noexcept {
  if (!file_) return;
  const platform::FileHandle file = *file_;
  file_.reset();
  fill_ = 0;
  try {
    files_.close(file);
  } catch (...) {
  }
}

}  // namespace torvelin
