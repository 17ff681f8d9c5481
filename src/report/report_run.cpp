#include "report/report_run.h"

#include <algorithm>
#include <string>

#include "records/track_record_file.h"
#include "report/clock_text.h"
#include "report/report_texts.h"
#include "report/section_fields.h"
#include "vocabulary/display_colours.h"
#include "vocabulary/run_failure.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

// The row's steps that others tell failures by, too (rowStep).
constexpr ReportStep readRecordFileStep = ReportStep::rowReadRecordFile;
constexpr ReportStep closeRecordFileStep = ReportStep::rowCloseRecordFile;
constexpr ReportStep workOutSpeedStep = ReportStep::rowLogWrite;

// The record file of `track`, '/'-separated from the game folder.
std::string recordFilePath(const TrackEntry& track) {
  std::string path(track.directory);
  std::ranges::replace(path, '\\', '/');
  return path + "/" + std::string(recordFileName);
}

// A lap time that cannot become a speed is its record file's fault: the
// failure names the file, as a cut record file's does.
bool fromLapTime(FailurePlace place) { return (static_cast<unsigned>(place) >> 8) == 0x03; }

class ReportRun {
 public:
  ReportRun(ReportOutput output, RecordFileReader& records, platform::Clock& clock,
            RunProgress& progress)
      : log_(output.log), screen_(output.screen), records_(records), clock_(clock), progress_(progress) {}

  void run() {
    step(ReportStep::startClearScreen);
    screen_.clearScreen();
    step(ReportStep::startPrepareScreen);
    screen_.prepareScreen();
    for (const ReportSection& section : reportSections) {
      writeSection(section);
    }
    writeClosing();
  }

 private:
  // Every step is announced first: the failure stop names it, and the
  // keyboard gets its chance to break in.
  void step(ReportStep step) {
    progress_.step = step;
    screen_.checkKeyboard();
  }

  std::string headerLine(const ReportSection& section) {
    std::string line(section.headerText);
    if (section.showsDateTime) {
      line += currentDateText(clock_);
      line += ' ';
      line += currentTimeText(clock_);
    }
    return line;
  }

  void writeSection(const ReportSection& section) {
    step(ReportStep::sectionLogOpen);
    log_.openLogBlock();
    step(ReportStep::sectionLogSeparator);
    log_.writeLogLine(section.separatorLine);
    step(ReportStep::sectionLogHeader);
    log_.writeLogLine(headerLine(section));
    step(ReportStep::sectionLogBlank);
    log_.writeLogLine("");
    step(ReportStep::sectionLogClose);
    log_.closeLogBlock();

    if (section.kind == SectionKind::PlayerBest) {
      step(ReportStep::firstSectionColour);
      screen_.setColour(colours::white);
    }
    step(ReportStep::sectionScreenSeparator);
    screen_.writeScreenLine(section.separatorLine);
    step(ReportStep::sectionHeaderColour);
    screen_.setColour(colours::yellow);
    step(ReportStep::sectionScreenHeader);
    screen_.writeScreenLine(headerLine(section));
    step(ReportStep::sectionRowsColour);
    screen_.setColour(colours::lightGrey);
    step(ReportStep::sectionScreenBlank);
    screen_.writeScreenLine("");

    for (std::size_t index = 0; index < trackCount; ++index) {
      writeRow(section, static_cast<int>(index) + 1, trackTable()[index]);
    }

    if (section.pausesAfter) {
      step(ReportStep::pauseColour);
      screen_.setColour(colours::white);
      step(ReportStep::pauseDashLine);
      screen_.writeScreenLine(dashLine);
      step(ReportStep::pauseWaitForEnter);
      screen_.waitForEnter(pausePrompt);
      step(ReportStep::pauseClearScreen);
      screen_.clearScreen();
    }
  }

  void writeRow(const ReportSection& section, int position, const TrackEntry& track) {
    progress_.rowLabel = section.rowLabelBase + position;
    step(readRecordFileStep);
    const TrackRecordFile file =
        records_.readTrackRecordFile(track.directory, [this] { screen_.checkKeyboard(); });
    step(ReportStep::rowLogOpen);
    log_.openLogBlock();
    step(ReportStep::rowTakeLapTime);
    std::string lapTimeText = sectionLapTime(file, section);
    step(ReportStep::rowTakeName);
    const std::string nameValue = sectionDriverName(file, section);
    step(ReportStep::rowCleanName);
    std::string driverName = cleanDriverName(nameValue);
    step(ReportStep::rowForm);
    const ReportRow row{std::move(driverName), &track, std::move(lapTimeText)};
    step(workOutSpeedStep);
    try {
      log_.writeLogRow(row);
    } catch (const RunFailure& failure) {
      if (!failure.path().empty() || !fromLapTime(failure.place())) throw;
      throw RunFailure(failure.message(), failure.place(), recordFilePath(track));
    }
    step(ReportStep::rowLogClose);
    log_.closeLogBlock();
    step(closeRecordFileStep);
    records_.closeTrackRecordFile();
    step(ReportStep::rowScreenWrite);
    screen_.writeScreenRow(row);
  }

  void writeClosing() {
    step(ReportStep::closingLogOpen);
    log_.openLogBlock();
    step(ReportStep::closingLogAsterisks);
    log_.writeLogLine(asteriskLine);
    step(ReportStep::closingLogClose);
    log_.closeLogBlock();

    step(ReportStep::closingColour);
    screen_.setColour(colours::white);
    step(ReportStep::closingScreenAsterisks);
    screen_.writeScreenLine(asteriskLine);
    step(ReportStep::closingNoteColour);
    screen_.setColour(colours::yellow);
    for (std::string_view line : closingNote) {
      step(ReportStep::closingNoteLine);
      screen_.writeScreenLine(line);
    }

    step(ReportStep::bannerLogOpen);
    log_.openLogBlock();
    for (std::string_view line : bannerLines) {
      step(ReportStep::bannerLogLine);
      log_.writeLogLine(line);
    }
    step(ReportStep::bannerLogBlank);
    log_.writeLogLine("");
    step(ReportStep::bannerLogClose);
    log_.closeLogBlock();

    step(ReportStep::bannerScreenBlank);
    screen_.writeScreenLine("");
    step(ReportStep::bannerColour);
    screen_.setColour(colours::lightGreen);
    for (std::string_view line : bannerLines) {
      step(ReportStep::bannerScreenLine);
      screen_.writeScreenLine(line);
    }
    step(ReportStep::finalPromptColour);
    screen_.setColour(colours::white);
    step(ReportStep::finalWaitForEnter);
    screen_.waitForEnter(finalPrompt);
  }

  LogChannel& log_;
  ScreenChannel& screen_;
  RecordFileReader& records_;
  platform::Clock& clock_;
  RunProgress& progress_;
};

}  // namespace

ReportStep rowStep(RowWork work) {
  switch (work) {
    case RowWork::readRecordFile: return readRecordFileStep;
    case RowWork::closeRecordFile: return closeRecordFileStep;
    case RowWork::workOutSpeed: return workOutSpeedStep;
  }
  return readRecordFileStep;
}

void runReport(ReportOutput output, RecordFileReader& records, platform::Clock& clock,
               RunProgress& progress) {
  ReportRun(output, records, clock, progress).run();
}

}  // namespace torvelin
