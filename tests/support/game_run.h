#pragma once
// A whole run on an in-memory game directory with redirected streams, and the
// file system it goes through, which notes the bytes every write stored.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "program/failure_stop.h"
#include "console/plain_console.h"
#include "log/report_log.h"
#include "support/fake_file_system.h"
#include "records/track_record_file.h"
#include "vocabulary/track_table.h"
#include "support/memory_streams.h"
#include "support/recording_output.h"

namespace torvelin::testing {

inline std::string recordFile(std::string_view playerTime, std::string_view opponentTime = "50000",
                              std::string_view recordTime = "30000") {
  return "TRKNM Record_Holder\r\nTRKTM " + std::string(recordTime) + "\r\nPLRNM Player_One\r\nPLRTM " +
         std::string(playerTime) + "\r\nRACES 1\r\nWINS  0\r\nPOLES 0\r\nOPPTM " + std::string(opponentTime) +
         "\r\nOPPNM Opponent\r\n";
}

// Passes every call on to the fake and keeps, in order, how many bytes each
// write stored.
class WriteLedger final : public platform::FileSystem {
 public:
  explicit WriteLedger(testing::FakeFileSystem& files) : files_(files) {}
  std::vector<std::size_t> stored;

  void changeDirectory(const std::string& path) override { files_.changeDirectory(path); }
  std::vector<std::string> listDirectory(const std::string& path) override { return files_.listDirectory(path); }
  platform::FileHandle openReadOnly(const std::string& path) override { return files_.openReadOnly(path); }
  platform::LockedFile openReadWriteLocked(const std::string& path, const platform::StopCheck& stopCheck) override {
    return files_.openReadWriteLocked(path, stopCheck);
  }
  void createFile(const std::string& path) override { files_.createFile(path); }
  std::size_t read(platform::FileHandle file, std::span<std::byte> buffer) override {
    return files_.read(file, buffer);
  }
  std::size_t readAt(platform::FileHandle file, std::uint64_t offset, std::span<std::byte> buffer) override {
    return files_.readAt(file, offset, buffer);
  }
  void truncate(platform::FileHandle file, std::uint64_t length) override { files_.truncate(file, length); }
  platform::FileHandle openCurrentDirectory() override { return files_.openCurrentDirectory(); }
  void returnToDirectory(platform::FileHandle directory) override { files_.returnToDirectory(directory); }
  std::string currentDirectoryName() override { return files_.currentDirectoryName(); }
  std::size_t writeAt(platform::FileHandle file, std::uint64_t offset, std::span<const std::byte> data) override {
    stored.push_back(files_.writeAt(file, offset, data));
    return stored.back();
  }
  void close(platform::FileHandle file) override { files_.close(file); }

 private:
  testing::FakeFileSystem& files_;
};

struct GameRun {
  testing::FakeFileSystem files;
  WriteLedger ledger{files};
  MemoryStreams streams;
  PlainConsole console{streams};
  ReportLog log{ledger};
  TrackRecordReader records{ledger};
  SequenceClock clock;

  GameRun() {
    for (const TrackEntry& track : trackTable()) {
      std::string path(track.directory);
      path[path.find('\\')] = '/';
      files.addFile(path + "/records.txt", recordFile("40000"));
    }
    streams.inputLines = {"", "", ""};
  }

  RunEnding run() { return runWithFailureStop({console, log, records, clock}); }
  std::string lastOutputLine() const {
    const std::string text = streams.output.substr(0, streams.output.size() - 2);
    return text.substr(text.rfind("\r\n") + 2);
  }
  std::string logBytes() const {
    return files.exists("/torvelin.txt") ? files.fileBytes("/torvelin.txt") : std::string();
  }
  std::size_t logLineCount() const {
    const std::string text = logBytes();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

}  // namespace torvelin::testing
