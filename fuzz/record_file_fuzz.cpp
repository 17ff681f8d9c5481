// The record-file reader on arbitrary file contents, checked against a plain
// reading of the line rules: the same nine lines or the same failure, and the
// current directory and open file left where they must be.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/fake_file_system.h"
#include "records/track_record_file.h"
#include "vocabulary/run_failure.h"

namespace {

using namespace torvelin;

struct Expected {
  std::string_view failure;  // empty: the nine lines are read
  int linesRead = 0;         // lines complete before the failure
  TrackRecordFile record;
};

// Byte by byte, with no buffer: the reader's 512-byte refills must not show.
Expected readByTheRules(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  Expected expected;
  std::size_t position = 0;
  std::size_t storageLeft = textStorageBytes;
  for (std::string& line : expected.record.lines) {
    if (position == bytes.size()) {
      expected.failure = message::inputPastEndOfFile;
      return expected;
    }
    bool afterTextLineFeed = false;
    while (position < bytes.size()) {
      const char byte = bytes[position++];
      if (byte == '\r' && !afterTextLineFeed) {
        if (position < bytes.size() && bytes[position] == '\n') ++position;
        break;
      }
      afterTextLineFeed = byte == '\n';
      if (byte == '\0') continue;
      if (line.size() == maxTextLength) {
        expected.failure = message::illegalFunctionCall;
        return expected;
      }
      if (storageLeft == 0) {
        expected.failure = message::outOfStringSpace;
        return expected;
      }
      line.push_back(byte);
      --storageLeft;
    }
    ++expected.linesRead;
  }
  return expected;
}

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "record file fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  testing::FakeFileSystem files;
  files.addFile("/tracks/atlanta/records.txt", bytes);
  const Expected expected = readByTheRules(bytes);

  TrackRecordReader reader(files);
  int keyboardChecks = 0;
  // Every step checks the keyboard once; a line that runs on past a buffer
  // is checked again at each further buffer, so that it stays breakable.
  // Those further checks are at most one for each read of the file.
  const int furtherChecksAtMost = static_cast<int>(size / recordReadBufferBytes) + 1;
  const auto checksAreThoseOf = [&](int steps) {
    return keyboardChecks >= steps && keyboardChecks <= steps + furtherChecksAtMost;
  };
  try {
    const TrackRecordFile record = reader.readTrackRecordFile("tracks\\atlanta", [&] { ++keyboardChecks; });
    if (!expected.failure.empty()) finding("read where the rules fail");
    if (record.lines != expected.record.lines) finding("lines differ from the rules");
    if (files.currentDirectory() != "/") finding("not back in the starting directory");
    // Two directory changes, the open and nine line reads, two changes back.
    if (!checksAreThoseOf(1 + 1 + 9 + 2)) finding("keyboard checks");
  } catch (const RunFailure& failure) {
    if (failure.message() != expected.failure) finding("failure differs from the rules");
    if (files.currentDirectory() != "/tracks/atlanta") finding("failure left the wrong directory");
    if (!checksAreThoseOf(2 + expected.linesRead + 1)) finding("keyboard checks before the failure");
  }
  if (files.openFileCount() != 1) finding("record file not left open");
  reader.closeTrackRecordFile();
  if (files.openFileCount() != 0) finding("record file not closed");
  if (files.fileBytes("/tracks/atlanta/records.txt") != bytes) finding("record file changed");
  return 0;
}
