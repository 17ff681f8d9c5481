#include "log/report_log.h"

#include <algorithm>

#include "platform/system_error.h"
#include "report/report_row_layout.h"
#include "vocabulary/end_of_file_mark.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/file_failure.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using platform::ErrorKind;
using platform::SystemError;

}  // namespace

ReportLog::~ReportLog() { closeFile(); }

void ReportLog::openLogBlock() {
  if (file_) throw RunFailure(message::fileAlreadyOpen, FailurePlace::logAlreadyOpen, name_);
  const platform::LockedFile opened = openOrCreate();
  file_ = opened.handle;
  fill_ = 0;
  try {
    placeAtWritePosition(opened);
  } catch (const SystemError& error) {
    closeFile();
    throw RunFailure(failureMessage(FileStep::useLog, error.kind()), FailurePlace::placeLogText, name_);
  }
}

// The log is opened under its lock: two runs in one directory would
// otherwise both append at the same end and overwrite each other's blocks.
platform::LockedFile ReportLog::openOrCreate() {
  const auto openLocked = [this](const std::string& path) {
    name_ = path;
    return files_.openReadWriteLocked(path, stopCheck_);
  };
  // A log copied from another system may be upper case (TORVELIN.TXT): that
  // file is the log, and no second one is created beside it.
  const std::string name(reportLogName);
  try {
    return withNamesMatched(files_, name, openLocked);
  } catch (const SystemError& error) {
    if (error.kind() != ErrorKind::missingFile) {
      throw RunFailure(failureMessage(FileStep::openLog, error.kind()), FailurePlace::openLog, name_);
    }
  }
  name_ = name;
  try {
    files_.createFile(name);
    created_ = true;
  } catch (const SystemError& error) {
    // Another run may have created it a moment ago; then it is simply there.
    if (error.kind() != ErrorKind::alreadyExists) {
      throw RunFailure(failureMessage(FileStep::createLog, error.kind()), FailurePlace::createLog, name);
    }
  }
  try {
    return openLocked(name);
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::reopenLog, error.kind()), FailurePlace::reopenCreatedLog, name);
  }
}

std::uint64_t logWritePosition(std::uint64_t length, std::string_view tail) {
  const std::size_t mark = tail.find(endOfFileMark);
  return mark == std::string_view::npos ? length : length - tail.size() + mark;
}

// New text goes over a Ctrl-Z that an editor left in the last 128 bytes, so
// the mark does not end the file for readers that stop at it. Otherwise it
// goes at the end.
//
// Those bytes are read afresh unless the file is as this run's last block
// left it: the same file, the same length, and a tail this run knows, read
// or written by itself, without a mark. Then no other run has written since,
// for another run appends, or cuts at a mark in its last 128 bytes, and
// either way changes the length.
void ReportLog::placeAtWritePosition(const platform::LockedFile& opened) {
  const std::uint64_t length = opened.length;
  const std::uint64_t start = length > logTailSearched ? length - logTailSearched : 0;
  const bool asLeft = left_ && left_->identity == opened.identity && left_->length == length &&
                      length - tail_.size() <= start && tail_.find(endOfFileMark) == std::string::npos;
  left_.reset();
  identity_ = opened.identity;
  position_ = length;
  if (asLeft) {
    tail_.erase(0, tail_.size() - static_cast<std::size_t>(length - start));
    return;
  }
  tail_.assign(static_cast<std::size_t>(length - start), '\0');
  std::size_t held = 0;
  while (held < tail_.size()) {
    const std::size_t got =
        files_.readAt(opened.handle, start + held, std::as_writable_bytes(std::span(tail_).subspan(held)));
    if (got == 0) break;
    held += got;
  }
  const std::uint64_t at = logWritePosition(start + held, std::string_view(tail_.data(), held));
  if (at == start + held) {
    // A file shorter than its length a moment ago tells nothing of what
    // comes before the end.
    if (held < tail_.size()) tail_.clear();
    return;
  }
  // The bytes after the mark are not text: the file is cut there, so that
  // none of them is left inside or after the new text.
  position_ = at;
  files_.truncate(opened.handle, position_);
  tail_.resize(static_cast<std::size_t>(at - start));
}

void ReportLog::writeLogLine(std::string_view text) {
  if (!file_) throw RunFailure(message::badFileNameOrNumber, FailurePlace::logLineWithoutBlock, name_);
  writeText(text);
  writeText("\r\n");
}

void ReportLog::writeLogRow(const ReportRow& row) {
  if (!file_) throw RunFailure(message::badFileNameOrNumber, FailurePlace::logRowWithoutBlock, name_);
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
  left_ = LeftFile{identity_, position_};
}

void ReportLog::closeAfterFailure() noexcept {
  if (!file_) return;
  try {
    writeBuffer();
  } catch (...) {
  }
  closeFile();
}

// A full buffer is written out when the next character comes, not before.
void ReportLog::writeText(std::string_view text) {
  while (!text.empty()) {
    if (fill_ == buffer_.size()) writeBuffer();
    const std::size_t count = std::min(text.size(), buffer_.size() - fill_);
    std::copy_n(text.begin(), count, buffer_.begin() + static_cast<std::ptrdiff_t>(fill_));
    fill_ += count;
    text.remove_prefix(count);
  }
}

void ReportLog::writeBuffer() {
  if (fill_ == 0) return;
  const std::size_t count = fill_;
  fill_ = 0;
  std::size_t stored = 0;
  try {
    stored = files_.writeAt(*file_, position_, std::as_bytes(std::span(buffer_.data(), count)));
  } catch (const SystemError& error) {
    failWrite(error.kind(), FailurePlace::writeLog);
  }
  if (stored < count) {
    closeFile();
    throw RunFailure(message::diskFull, FailurePlace::logDiskFull, name_);
  }
  position_ += count;
  tail_.append(buffer_.data(), count);
  if (tail_.size() > logTailSearched) tail_.erase(0, tail_.size() - logTailSearched);
}

void ReportLog::failWrite(ErrorKind kind, FailurePlace place) {
  closeFile();
  throw RunFailure(failureMessage(FileStep::useLog, kind), place, name_);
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
