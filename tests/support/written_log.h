#pragma once
// Logs written by the program itself, for the tests that read them back.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_texts.h"
#include "speed/lap_speed.h"
#include "speed/speed_text.h"
#include "support/game_run.h"

namespace torvelin::testing {

// A row as read back, or as the run that wrote it should give it.
inline std::string describe(std::string_view date, std::string_view time, SectionKind section, int position,
                     std::string_view driver, std::string_view mph) {
  return std::string(date) + " " + std::string(time) + " " + std::to_string(static_cast<int>(section)) + " " +
         std::to_string(position) + " [" + std::string(driver) + "] " + std::string(mph);
}

inline std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// Logs written by the program itself: each run of the report on record files
// of the test's making, with what reading it back must give.
class WrittenLog {
 public:
  struct Names {
    std::string player = "Player_One", opponent = "Opponent", holder = "Record_Holder";
  };

  // A complete run, or one that fails at the row of `failingTrack` (1 to
  // 16) in its first section, whose lap time gives no speed. Names and lap
  // times per track; the others stay as they were.
  void run(platform::LocalTime at, const std::map<int, Names>& names = {},
           const std::map<int, std::string>& playerTimes = {}, int failingTrack = 0) {
    for (int position = 1; position <= 16; ++position) {
      Names& track = names_[position];
      if (names.contains(position)) track = names.at(position);
      if (playerTimes.contains(position)) playerTimes_[position] = playerTimes.at(position);
      if (position == failingTrack) playerTimes_[position] = "0";
      game_.files.addFile(path(position), fileOf(position));
    }
    game_.clock.readings = {at};
    game_.clock.last = at;
    game_.streams.inputLines = {"", "", ""};
    game_.run();
    const std::string date = twoDigits(at.month) + "-" + twoDigits(at.day) + "-" + std::to_string(at.year);
    int second = at.second + (at.hundredths >= 50 ? 1 : 0);
    int minute = at.minute + second / 60;
    const int hour = at.hour + minute / 60;
    second %= 60;
    minute %= 60;
    const std::string time = twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
    for (const ReportSection& section : reportSections) {
      for (int position = 1; position <= 16; ++position) {
        if (failingTrack != 0 && (section.kind != SectionKind::PlayerBest || position >= failingTrack)) break;
        expected.push_back(expectedRow(date, time, section, position));
      }
    }
    // The track that failed is good again for the next run.
    playerTimes_.erase(failingTrack);
  }

  // Bytes that came into the log from elsewhere: an editor, a player.
  void append(std::string_view bytes) { game_.files.addFile("/torvelin.txt", game_.logBytes() + std::string(bytes)); }

  std::string bytes() const { return game_.logBytes(); }
  std::vector<std::string> expected;

 private:
  static std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }
  static std::string path(int position) {
    std::string directory(trackTable()[static_cast<std::size_t>(position - 1)].directory);
    directory[directory.find('\\')] = '/';
    return "/" + directory + "/records.txt";
  }
  std::string playerTime(int position) const {
    return playerTimes_.contains(position) ? playerTimes_.at(position) : std::to_string(30000 + position);
  }
  std::string fileOf(int position) {
    const Names& track = names_[position];
    return "TRKNM " + track.holder + "\r\nTRKTM 29000\r\nPLRNM " + track.player + "\r\nPLRTM " +
           playerTime(position) + "\r\nRACES 1\r\nWINS  0\r\nPOLES 0\r\nOPPTM 31000\r\nOPPNM " + track.opponent +
           "\r\n";
  }
  std::string expectedRow(const std::string& date, const std::string& time, const ReportSection& section,
                          int position) {
    const Names& track = names_[position];
    const std::string& name = section.kind == SectionKind::PlayerBest     ? track.player
                              : section.kind == SectionKind::OpponentBest ? track.opponent
                                                                          : track.holder;
    const std::string lapTime = section.kind == SectionKind::PlayerBest     ? playerTime(position)
                                : section.kind == SectionKind::OpponentBest ? "31000"
                                                                            : "29000";
    std::string mph = speedText(lapSpeed(trackTable()[static_cast<std::size_t>(position - 1)], lapTime));
    mph.pop_back();
    if (mph.front() == ' ') mph.erase(0, 1);
    return describe(date, time, section.kind, position, trimmed(cleanDriverName(name)), mph);
  }

  GameRun game_;
  std::map<int, Names> names_;
  std::map<int, std::string> playerTimes_;
};

}  // namespace torvelin::testing
