#include "league/player_laps.h"

#include <algorithm>

#include "platform/system_error.h"
#include "report/failure_guide.h"
#include "report/report_row_layout.h"
#include "report/report_run.h"
#include "report/report_texts.h"
#include "report/section_fields.h"
#include "speed/lap_speed.h"
#include "speed/text_to_number.h"
#include "vocabulary/run_failure.h"

namespace torvelin {
namespace {

const ReportSection& playerBest() {
  return *std::ranges::find(reportSections, SectionKind::PlayerBest, &ReportSection::kind);
}

std::string trackFolder(const TrackEntry& track) {
  std::string folder(track.directory);
  std::ranges::replace(folder, '\\', '/');
  return folder;
}

// The report names a folder it could not enter or leave by its path, and
// anything else by the record file: the track's folder stands for both.
std::string failedPath(const TrackEntry& track, const RunFailure& failure) {
  const bool fileFailed = failure.path().empty() || failure.path() == recordFileName;
  return fileFailed ? trackFolder(track) + "/" + std::string(recordFileName) : trackFolder(track);
}

void noTime(TrackLap& lap, const TrackEntry& track, const RunFailure& failure, RowWork work) {
  lap.timed = false;
  lap.message = failure.message();
  lap.path = failedPath(track, failure);
  lap.address = addressText({rowStep(work), failure.place()});
}

}  // namespace

PlayerLaps readPlayerLaps(platform::FileSystem& files) {
  const ReportSection& section = playerBest();
  // A failed read leaves the current folder where it failed, as the
  // report's does; the next track is read from the game's folder again.
  const platform::FileHandle game = files.openCurrentDirectory();
  struct Release {
    platform::FileSystem& files;
    platform::FileHandle game;
    ~Release() {
      try {
        files.close(game);
      } catch (const platform::SystemError&) {
        // Held to be gone back to, and only read: nothing is lost.
      }
    }
  } release{files, game};
  TrackRecordReader records(files);
  PlayerLaps laps;
  for (std::size_t index = 0; index < trackCount; ++index) {
    const TrackEntry& track = trackTable()[index];
    TrackLap& lap = laps[index];
    TrackRecordFile file;
    try {
      file = records.readTrackRecordFile(track.directory, [] {});
    } catch (const RunFailure& failure) {
      noTime(lap, track, failure, RowWork::readRecordFile);
      try {
        records.closeTrackRecordFile();
      } catch (const RunFailure&) {
        // The first failure is the one to tell.
      }
      files.returnToDirectory(game);
      continue;
    }
    try {
      records.closeTrackRecordFile();
    } catch (const RunFailure& failure) {
      noTime(lap, track, failure, RowWork::closeRecordFile);
      continue;
    }
    lap.driver = trimmedName(cleanDriverName(sectionDriverName(file, section)));
    lap.lapTime = sectionLapTime(file, section);
    try {
      // The report works the speed out as it writes the row to its log.
      lap.speed = lapSpeed(track, lap.lapTime);
      // A speed was had, so the lap time fits a single.
      lap.lapTimeValue = static_cast<float>(textToNumber(lap.lapTime));
      lap.mph = speedField(lap.speed);
      lap.timed = true;
    } catch (const RunFailure& failure) {
      noTime(lap, track, failure, RowWork::workOutSpeed);
    }
  }
  return laps;
}

PlayerLaps refusedLaps(const std::string& reason) {
  PlayerLaps laps;
  for (TrackLap& lap : laps) lap.message = reason;
  return laps;
}

}  // namespace torvelin
