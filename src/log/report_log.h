#pragma once
// The log channel: "torvelin.txt" in the current directory, appended to one
// block at a time.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error_kind.h"
#include "platform/file_system.h"
#include "platform/stop_requests.h"
#include "report/report_output.h"
#include "vocabulary/failure_place.h"

namespace torvelin {

inline constexpr std::string_view reportLogName = "torvelin.txt";
// How many of the log's last bytes are searched for that mark.
inline constexpr std::size_t logTailSearched = 128;

// Where the next block goes in a log of `length` bytes that ends in `tail`
// (its last bytes, at most logTailSearched of them): over the first mark
// among them, otherwise at the end.
std::uint64_t logWritePosition(std::uint64_t length, std::string_view tail);

class ReportLog final : public LogChannel {
 public:
  explicit ReportLog(platform::FileSystem& files) : files_(files) {}
  ReportLog(const ReportLog&) = delete;
  ReportLog& operator=(const ReportLog&) = delete;
  ~ReportLog() override;

  void openLogBlock() override;
  void writeLogLine(std::string_view text) override;
  void writeLogRow(const ReportRow& row) override;
  void closeLogBlock() override;

  // What runs while the open waits for another program's lock: the
  // console's keyboard check, so that Break and the signals end the wait.
  void setStopCheck(platform::StopCheck stopCheck) { stopCheck_ = std::move(stopCheck); }

  // The run is already ending, so a refusal here has nowhere to go and is
  // dropped.
  void closeAfterFailure() noexcept override;

  // Whether this run created the log, where there was none.
  bool created() const { return created_; }

 private:
  static constexpr std::size_t bufferSize = 512;
  // The file as this run's last block left it.
  struct LeftFile {
    platform::FileIdentity identity{};
    std::uint64_t length = 0;
  };

  platform::LockedFile openOrCreate();
  void placeAtWritePosition(const platform::LockedFile& opened);
  void writeText(std::string_view text);
  void writeBuffer();
  void closeFile() noexcept;
  [[noreturn]] void failWrite(platform::ErrorKind kind, FailurePlace place);

  platform::FileSystem& files_;
  std::optional<platform::FileHandle> file_;
  std::array<char, bufferSize> buffer_{};
  std::size_t fill_ = 0;
  platform::FileIdentity identity_{};  // of the open file
  std::uint64_t position_ = 0;       // where the buffer's text goes in the file
  // The bytes of the file right before `position_`, at most the last 128.
  std::string tail_;
  std::optional<LeftFile> left_;
  platform::StopCheck stopCheck_ = [] {};
  // The log's name as the directory holds it (TORVELIN.TXT from another
  // system), for the failures' messages: the name last opened.
  std::string name_ = std::string(reportLogName);
  bool created_ = false;
};

}  // namespace torvelin
