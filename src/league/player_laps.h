#pragma once
// One player's best laps, as their game's sixteen record files hold them:
// each track's player-best line, or why it gives no time.

#include <array>
#include <string>

#include "records/track_record_file.h"
#include "vocabulary/track_table.h"

namespace torvelin {

struct TrackLap {
  bool timed = false;
  // The player's name on this track's file, cleaned as in the report and
  // trimmed; empty where the file could not be read.
  std::string driver;
  std::string lapTime;      // the record file's text as read
  float lapTimeValue = 0;   // in thousandths of a second, as the speed takes it
  float speed = 0;
  std::string mph;          // as the report prints it, "-" for a negative one
  // Where there is no time: the message, the file or folder that failed
  // (relative to the game's folder: "tracks/atlanta/records.txt"), and the
  // address --explain tells (empty for a refusal of the whole game).
  std::string message;
  std::string path;
  std::string address;
};

using PlayerLaps = std::array<TrackLap, trackCount>;

// Reads the player-best line of every track of the game in the current
// folder, as the report reads it; a track whose file cannot be read, or
// whose lap time gives no speed, has no time and says why, and the next
// track is read from the game's folder again. Throws platform::SystemError
// where the current folder cannot be held or gone back to.
PlayerLaps readPlayerLaps(platform::FileSystem& files);

// Every track without a time, for the same reason: a game that could not be
// read at all.
PlayerLaps refusedLaps(const std::string& reason);

}  // namespace torvelin
