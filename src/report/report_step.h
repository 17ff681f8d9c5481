#pragma once
// The steps of the report run: the first half (SSSS) of the address that the
// failure line shows. Each step of the run names its own; a number once
// given is never changed or given again. report/failure_guide.cpp tells
// what each step does.

#include <cstdint>

namespace torvelin {

enum class ReportStep : std::uint16_t {
  // The start.
  startClearScreen = 0x0001,
  startPrepareScreen = 0x0002,

  // Each section: its header to the log, then to the screen, and the pause.
  sectionLogOpen = 0x0101,
  sectionLogSeparator = 0x0102,
  sectionLogHeader = 0x0103,
  sectionLogBlank = 0x0104,
  sectionLogClose = 0x0105,
  firstSectionColour = 0x0106,
  sectionScreenSeparator = 0x0107,
  sectionHeaderColour = 0x0108,
  sectionScreenHeader = 0x0109,
  sectionRowsColour = 0x010A,
  sectionScreenBlank = 0x010B,
  pauseColour = 0x010C,
  pauseDashLine = 0x010D,
  pauseWaitForEnter = 0x010E,
  pauseClearScreen = 0x010F,

  // Each row: one track's records.txt, to the log and the screen.
  rowReadRecordFile = 0x0201,
  rowLogOpen = 0x0202,
  rowTakeLapTime = 0x0203,
  rowTakeName = 0x0204,
  rowCleanName = 0x0205,
  rowForm = 0x0206,
  rowLogWrite = 0x0207,
  rowLogClose = 0x0208,
  rowCloseRecordFile = 0x0209,
  rowScreenWrite = 0x020A,

  // The closing: the asterisks, the note and the banner.
  closingLogOpen = 0x0301,
  closingLogAsterisks = 0x0302,
  closingLogClose = 0x0303,
  closingColour = 0x0304,
  closingScreenAsterisks = 0x0305,
  closingNoteColour = 0x0306,
  closingNoteLine = 0x0307,
  bannerLogOpen = 0x0308,
  bannerLogLine = 0x0309,
  bannerLogBlank = 0x030A,
  bannerLogClose = 0x030B,
  bannerScreenBlank = 0x030C,
  bannerColour = 0x030D,
  bannerScreenLine = 0x030E,
  finalPromptColour = 0x030F,
  finalWaitForEnter = 0x0310,
};

}  // namespace torvelin
