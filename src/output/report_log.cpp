#include "output/report_log.h"

#include <algorithm>

#include "platform/entry_names.h"
#include "platform/error_kinds.h"
#include "platform/system_error.h"
#include "report/run_failure.h"
#include "speed/row_format.h"

namespace torvelin {
namespace {

using platform::SystemError;

std::string_view sharingOr(int error, std::string_view otherwise) {
  return platform::isSharingViolation(error) ? message::permissionDenied : otherwise;
}

}  // namespace

ReportLog::~ReportLog() { closeFile(); }

void ReportLog::openLogBlock() {
  if (file_) throw RunFailure(message::fileAlreadyOpen);
  const platform::FileHandle file = openOrCreate();
  file_ = file;
  try {
    // Two runs in one directory would otherwise both append at the same end
    // and overwrite each other's blocks.
    files_.lockExclusive(file);
    placeAtWritePosition(file);
  } catch (const SystemError& error) {
    closeFile();
    throw RunFailure(sharingOr(error.error(), message::pathFileAccessError));
  }
  fill_ = 0;
}

platform::FileHandle ReportLog::openOrCreate() {
  // A log copied from another system may be upper case (TORVELIN.TXT): that
  // file is the log, and no second one is created beside it.
  const std::string name(reportLogName);
  try {
    return platform::withNamesMatched(files_, name,
                                      [this](const std::string& matched) { return files_.openReadWrite(matched); });
  } catch (const SystemError& error) {
    if (error.error() == ENOTDIR) throw RunFailure(message::pathNotFound);
    if (error.error() != ENOENT) {
      throw RunFailure(sharingOr(error.error(), message::pathFileAccessError));
    }
  }
  try {
    files_.createFile(name);
  } catch (const SystemError& error) {
    // Another run may have created it a moment ago; then it is simply there.
    if (error.error() != EEXIST) {
      throw RunFailure(platform::isDirectoryFull(error.error()) ? message::tooManyFiles : message::pathFileAccessError);
    }
  }
  try {
    return files_.openReadWrite(name);
  } catch (const SystemError& error) {
    if (error.error() == ENOENT) throw RunFailure(message::fileNotFound);
    throw RunFailure(sharingOr(error.error(), message::pathFileAccessError));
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
  if (mark != end) files_.seek(file, start + static_cast<std::uint64_t>(mark - tail.begin()));
}

void ReportLog::writeLogLine(std::string_view text) {
  if (!file_) throw RunFailure(message::badFileNameOrNumber);
  writeText(text);
  writeText("\r\n");
}

void ReportLog::writeLogRow(const ReportRow& row) {
  if (!file_) throw RunFailure(message::badFileNameOrNumber);
  // The layout works the speed out first: a bad lap time fails here, before
  // any character of the row is in the buffer.
  for (const std::string& line : formatRow(row, logLineWidth)) {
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
    failWrite(error.error());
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
    failWrite(error.error());
  }
  if (stored < count) {
    closeFile();
    throw RunFailure(message::diskFull);
  }
}

void ReportLog::failWrite(int error) {
  closeFile();
  throw RunFailure(sharingOr(error, message::pathFileAccessError));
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
