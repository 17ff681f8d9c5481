#pragma once
// A track's "records.txt": nine lines of driver names and lap times.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/stop_requests.h"

namespace torvelin {

// The file's name in each track's directory.
inline constexpr std::string_view recordFileName = "records.txt";
inline constexpr std::size_t recordLineCount = 9;
// The longest text the program can hold.
inline constexpr std::size_t maxTextLength = 32'767;
// Room for the texts of one record file's nine lines together: ample for any
// real file, yet it keeps the memory bounded whatever the file holds. Nine
// lines of the longest length do not fit.
inline constexpr std::size_t textStorageBytes = 65'535;
// The record file is read through a buffer of this size.
inline constexpr std::size_t recordReadBufferBytes = 512;

struct TrackRecordFile {
  std::array<std::string, recordLineCount> lines;  // lines 1 to 9 at [0] to [8]
  bool operator==(const TrackRecordFile&) const = default;
};

// Where the report run gets its record files from.
class RecordFileReader {
 public:
  virtual ~RecordFileReader() = default;
  virtual TrackRecordFile readTrackRecordFile(std::string_view directory,
                                              const platform::StopCheck& stopCheck) = 0;
  virtual void closeTrackRecordFile() = 0;
};

// Reads one track's record file at a time; the file stays open after the read
// until closeTrackRecordFile, so at most one is open.
class TrackRecordReader final : public RecordFileReader {
 public:
  explicit TrackRecordReader(platform::FileSystem& files) : files_(files) {}
  TrackRecordReader(const TrackRecordReader&) = delete;
  TrackRecordReader& operator=(const TrackRecordReader&) = delete;
  ~TrackRecordReader() override;

  // Goes into `directory` (such as "tracks\atlanta"), reads the nine lines and
  // comes back up two levels, and to the starting directory (the current one
  // at the first call) where those lead elsewhere. `stopCheck` runs before each directory
  // change, the open and each line read.
  TrackRecordFile readTrackRecordFile(std::string_view directory,
                                      const platform::StopCheck& stopCheck) override;
  // Does nothing when no record file is open.
  void closeTrackRecordFile() override;

 private:
  platform::FileSystem& files_;
  std::optional<platform::FileHandle> open_;
  // The starting directory, held from the first read on.
  std::optional<platform::FileHandle> start_;
};

// The line's text from its seventh character on.
std::string fieldValue(std::string_view line);
// Every underscore becomes a space.
std::string cleanDriverName(std::string_view name);

}  // namespace torvelin
