#pragma once
// Where a failure is raised: the second half (OOOO) of the address that the
// failure line shows. Every raise names its own place, and a number once
// given is never changed or given again, so that an address read from an old
// failure line still means what it meant. report/failure_guide.cpp tells
// what each place means to a player.

#include <cstdint>

namespace torvelin {

enum class FailurePlace : std::uint16_t {
  // Reading a track's records.txt.
  holdStartDirectory = 0x0101,
  enterTrackDirectory = 0x0102,
  openRecordFile = 0x0103,
  readRecordFile = 0x0104,
  recordFileEnded = 0x0105,
  recordLineTooLong = 0x0106,
  recordTextStorageFull = 0x0107,
  leaveTrackDirectory = 0x0108,
  leaveTracksDirectory = 0x0109,
  returnToStartDirectory = 0x010A,
  closeRecordFile = 0x010B,

  // The report log, torvelin.txt.
  logAlreadyOpen = 0x0201,
  openLog = 0x0202,
  createLog = 0x0203,
  reopenCreatedLog = 0x0204,
  placeLogText = 0x0205,
  logLineWithoutBlock = 0x0206,
  logRowWithoutBlock = 0x0207,
  writeLog = 0x0208,
  logDiskFull = 0x0209,
  closeLog = 0x020A,

  // A lap time turned into a speed.
  lapTimeZero = 0x0301,
  lapTimeWholeNumberTooLarge = 0x0302,
  lapTimeTypeMarkRefused = 0x0303,
  lapTimeExponentTooLarge = 0x0304,
  lapTimeTooLargeForDouble = 0x0305,
  shortWholeNumberTooLarge = 0x0306,
  shortDecimalTooLarge = 0x0307,
  lapTimeTooLargeForSingle = 0x0308,
  lapSpeedTooLargeForSingle = 0x0309,

  // The screen and the console.
  colourOutOfRange = 0x0401,
  displayUnavailable = 0x0402,
  plainOutputRefused = 0x0403,
  plainInputRefused = 0x0404,
  plainInputEnded = 0x0405,
  terminalRefused = 0x0406,
  screenInputRefused = 0x0407,
  screenInputEnded = 0x0408,
  printerFailedBefore = 0x0409,
  printerRefused = 0x040A,
  restoreDisplayRefused = 0x040B,
  writeAfterRestoreRefused = 0x040C,
  suspendRefused = 0x040D,
};

}  // namespace torvelin
