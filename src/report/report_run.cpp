#include "report/report_run.h"

#include <string>

#include "report/clock_text.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

class ReportRun {
 public:
  ReportRun(ReportOutput output, RecordFileReader& records, platform::Clock& clock,
            RunProgress& progress)
      : log_(output.log), screen_(output.screen), records_(records), clock_(clock), progress_(progress) {}

  void run() {
    step();
    screen_.clearScreen();
    step();
    screen_.prepareScreen();
    for (const ReportSection& section : reportSections) {
      writeSection(section);
    }
    writeClosing();
  }

 private:
  // Every step is announced first: the failure stop names it, and the
  // keyboard gets its chance to break in.
  void step(std::source_location where = std::source_location::current()) {
    progress_.step = where;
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
    step();
    log_.openLogBlock();
    step();
    log_.writeLogLine(section.separatorLine);
    step();
    log_.writeLogLine(headerLine(section));
    step();
    log_.writeLogLine("");
    step();
    log_.closeLogBlock();

    if (section.kind == SectionKind::PlayerBest) {
      step();
      screen_.setColour(15);
    }
    step();
    screen_.writeScreenLine(section.separatorLine);
    step();
    screen_.setColour(14);
    step();
    screen_.writeScreenLine(headerLine(section));
    step();
    screen_.setColour(7);
    step();
    screen_.writeScreenLine("");

    for (std::size_t index = 0; index < trackCount; ++index) {
      writeRow(section, static_cast<int>(index) + 1, trackTable()[index]);
    }

    if (section.pausesAfter) {
      step();
      screen_.setColour(15);
      step();
      screen_.writeScreenLine(dashLine);
      step();
      screen_.waitForEnter(pausePrompt);
      step();
      screen_.clearScreen();
    }
  }

  void writeRow(const ReportSection& section, int position, const TrackEntry& track) {
    progress_.rowLabel = section.rowLabelBase + position;
    step();
    const TrackRecordFile file =
        records_.readTrackRecordFile(track.directory, [this] { screen_.checkKeyboard(); });
    step();
    log_.openLogBlock();
    step();
    std::string lapTimeText = fieldValue(lineNumbered(file, section.timeLine));
    step();
    const std::string nameValue = fieldValue(lineNumbered(file, section.nameLine));
    step();
    std::string driverName = cleanDriverName(nameValue);
    step();
    const ReportRow row{std::move(driverName), &track, std::move(lapTimeText)};
    step();
    log_.writeLogRow(row);
    step();
    log_.closeLogBlock();
    step();
    records_.closeTrackRecordFile();
    step();
    screen_.writeScreenRow(row);
  }

  static const std::string& lineNumbered(const TrackRecordFile& file, int number) {
    return file.lines[static_cast<std::size_t>(number - 1)];
  }

  void writeClosing() {
    step();
    log_.openLogBlock();
    step();
    log_.writeLogLine(asteriskLine);
    step();
    log_.closeLogBlock();

    step();
    screen_.setColour(15);
    step();
    screen_.writeScreenLine(asteriskLine);
    step();
    screen_.setColour(14);
    for (std::string_view line : closingNote) {
      step();
      screen_.writeScreenLine(line);
    }

    step();
    log_.openLogBlock();
    for (std::string_view line : bannerLines) {
      step();
      log_.writeLogLine(line);
    }
    step();
    log_.writeLogLine("");
    step();
    log_.closeLogBlock();

    step();
    screen_.writeScreenLine("");
    step();
    screen_.setColour(10);
    for (std::string_view line : bannerLines) {
      step();
      screen_.writeScreenLine(line);
    }
    step();
    screen_.setColour(15);
    step();
    screen_.waitForEnter(finalPrompt);
  }

  LogChannel& log_;
  ScreenChannel& screen_;
  RecordFileReader& records_;
  platform::Clock& clock_;
  RunProgress& progress_;
};

}  // namespace

void runReport(ReportOutput output, RecordFileReader& records, platform::Clock& clock,
               RunProgress& progress) {
  ReportRun(output, records, clock, progress).run();
}

}  // namespace torvelin
