#include "records/track_record_file.h"

#include <algorithm>
#include <span>

#include "platform/system_error.h"
#include "vocabulary/end_of_file_mark.h"
#include "vocabulary/entry_names.h"
#include "vocabulary/file_failure.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

using platform::FileHandle;
using platform::FileSystem;
using platform::SystemError;

constexpr std::byte carriageReturn{0x0D};
constexpr std::byte lineFeed{0x0A};
constexpr std::byte nul{0x00};
constexpr auto endOfDataMark = static_cast<std::byte>(endOfFileMark);

// Each of the three directory changes names its own place.
void changeDirectory(FileSystem& files, const std::string& path, FailurePlace place) {
  try {
    withNamesMatched(files, path, [&](const std::string& matched) { files.changeDirectory(matched); });
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::enterDirectory, error.kind()), place, path);
  }
}

FileHandle openRecordFile(FileSystem& files) {
  const std::string path(recordFileName);
  try {
    return withNamesMatched(files, path, [&](const std::string& matched) { return files.openReadOnly(matched); });
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::openRecordFile, error.kind()), FailurePlace::openRecordFile, path);
  }
}

FileHandle holdDirectory(FileSystem& files) {
  try {
    return files.openCurrentDirectory();
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::enterDirectory, error.kind()), FailurePlace::holdStartDirectory, ".");
  }
}

// The two ".." steps follow the physical parents: out of a linked track or
// tracks directory they lead somewhere else, whose log must not get the
// report. The start is then reached through the directory held since.
void returnToStartWhereElsewhere(FileSystem& files, FileHandle start) {
  try {
    files.returnToDirectory(start);
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::enterDirectory, error.kind()), FailurePlace::returnToStartDirectory,
                     ".");
  }
}

// "tracks\\atlanta" as a path of this file system.
std::string localPath(std::string_view directory) {
  std::string path(directory);
  std::ranges::replace(path, '\\', '/');
  return path;
}

// The bytes of the record file as the line rules see them: the data ends at
// the end of the file or at the first Ctrl-Z, and stays ended.
class RecordData {
 public:
  RecordData(FileSystem& files, FileHandle file, const platform::StopCheck& stopCheck)
      : files_(files), file_(file), stopCheck_(stopCheck) {}

  // A line begins: the keyboard was checked just before it.
  void beginLine() { checkedForLine_ = true; }

  // The next byte, not yet taken; none once the data has ended.
  std::optional<std::byte> peek() {
    if (ended_) return std::nullopt;
    if (position_ == filled_ && !refill()) return std::nullopt;
    if (buffer_[position_] == endOfDataMark) {
      ended_ = true;
      return std::nullopt;
    }
    return buffer_[position_];
  }
  void take(std::size_t count = 1) { position_ += count; }
  // The bytes from the next one on that the buffer already holds and that
  // are plain text: up to the first byte the line rules treat apart.
  std::span<const std::byte> plainBytesAhead() const {
    const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(position_);
    const auto to = std::find_if(from, buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), [](std::byte b) {
      return b == carriageReturn || b == lineFeed || b == nul || b == endOfDataMark;
    });
    return {from, to};
  }

 private:
  bool refill() {
    // A line that never ends (a huge file of NULs) stays breakable: the
    // keyboard is checked before every further buffer of it.
    if (!checkedForLine_) stopCheck_();
    checkedForLine_ = false;
    try {
      filled_ = files_.read(file_, buffer_);
    } catch (const SystemError& error) {
      throw RunFailure(failureMessage(FileStep::readRecordFile, error.kind()), FailurePlace::readRecordFile,
                       std::string(recordFileName));
    }
    position_ = 0;
    ended_ = filled_ == 0;
    return !ended_;
  }

  FileSystem& files_;
  FileHandle file_;
  const platform::StopCheck& stopCheck_;
  bool checkedForLine_ = false;
  std::array<std::byte, recordReadBufferBytes> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

// One line by the line rules. `storageLeft` is what the text storage still
// holds room for; the line's characters are taken from it.
std::string readLine(RecordData& data, std::size_t& storageLeft) {
  data.beginLine();
  std::optional<std::byte> next = data.peek();
  if (!next) throw RunFailure(message::inputPastEndOfFile, FailurePlace::recordFileEnded, std::string(recordFileName));
  std::string text;
  bool afterTextLineFeed = false;  // a CR right after an LF of the text is text
  while (next) {
    // Plain text is taken a run at a time, as far as both limits allow; the
    // byte that meets a limit comes to the check below.
    const std::span<const std::byte> plain = data.plainBytesAhead();
    if (const std::size_t count = std::min({plain.size(), maxTextLength - text.size(), storageLeft}); count > 0) {
      text.append(reinterpret_cast<const char*>(plain.data()), count);
      storageLeft -= count;
      afterTextLineFeed = false;
      data.take(count);
      next = data.peek();
      continue;
    }
    data.take();
    const std::byte byte = *next;
    if (byte == carriageReturn && !afterTextLineFeed) {
      if (data.peek() == lineFeed) data.take();
      return text;
    }
    afterTextLineFeed = byte == lineFeed;
    if (byte != nul) {
      // The line's own limit comes first: a line too long is refused
      // whatever room the storage has left.
      if (text.size() == maxTextLength) {
        throw RunFailure(message::illegalFunctionCall, FailurePlace::recordLineTooLong, std::string(recordFileName));
      }
      if (storageLeft == 0) {
        throw RunFailure(message::outOfStringSpace, FailurePlace::recordTextStorageFull, std::string(recordFileName));
      }
      text.push_back(static_cast<char>(byte));
      --storageLeft;
    }
    next = data.peek();
  }
  return text;  // the end of the data ends a line already begun
}

}  // namespace

TrackRecordReader::~TrackRecordReader() {
  for (const std::optional<FileHandle>& held : {open_, start_}) {
    if (!held) continue;
    try {
      files_.close(*held);
    } catch (const SystemError&) {
      // Nothing was written to it, so nothing is lost; a destructor cannot
      // report anyway.
    }
  }
}

TrackRecordFile TrackRecordReader::readTrackRecordFile(
    std::string_view directory, const platform::StopCheck& stopCheck) {
  closeTrackRecordFile();  // at most one record file is ever open

  stopCheck();
  if (!start_) start_ = holdDirectory(files_);
  // The whole path is entered in one change, so a failure leaves the current
  // directory where it was.
  changeDirectory(files_, localPath(directory), FailurePlace::enterTrackDirectory);

  stopCheck();
  open_ = openRecordFile(files_);

  RecordData data(files_, *open_, stopCheck);
  std::size_t storageLeft = textStorageBytes;
  TrackRecordFile record;
  for (std::string& line : record.lines) {
    stopCheck();
    line = readLine(data, storageLeft);
  }

  stopCheck();
  changeDirectory(files_, "..", FailurePlace::leaveTrackDirectory);
  stopCheck();
  changeDirectory(files_, "..", FailurePlace::leaveTracksDirectory);
  returnToStartWhereElsewhere(files_, *start_);
  return record;
}

void TrackRecordReader::closeTrackRecordFile() {
  if (!open_) return;
  const FileHandle file = *open_;
  open_.reset();  // released even when the close is refused
  try {
    files_.close(file);
  } catch (const SystemError& error) {
    throw RunFailure(failureMessage(FileStep::closeRecordFile, error.kind()), FailurePlace::closeRecordFile,
                     std::string(recordFileName));
  }
}

std::string fieldValue(std::string_view line) {
  return line.size() <= 6 ? std::string() : std::string(line.substr(6));
}

std::string cleanDriverName(std::string_view name) {
  std::string cleaned(name);
  std::ranges::replace(cleaned, '_', ' ');
  return cleaned;
}

}  // namespace torvelin
