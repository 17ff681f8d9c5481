#include "report/report_run.h"

#include <string>

#include "report/clock_text.h"
#include "report/report_texts.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

class ReportRun {
 public:
  ReportRun(ReportOutput& output, RecordFileReader& records, platform::Clock& clock,
            RunProgress& progress)
      : out_(output), records_(records), clock_(clock), progress_(progress) {}

  void run() {
    step();
    out_.clearScreen();
    step();
    out_.prepareScreen();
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
    out_.checkKeyboard();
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
    out_.openLogBlock();
    step();
    out_.writeLogLine(section.separatorLine);
    step();
    out_.writeLogLine(headerLine(section));
    step();
    out_.writeLogLine("");
    step();
    out_.closeLogBlock();

    if (section.kind == SectionKind::PlayerBest) {
      step();
      out_.setColour(15);
    }
    step();
    out_.writeScreenLine(section.separatorLine);
    step();
    out_.setColour(14);
    step();
    out_.writeScreenLine(headerLine(section));
    step();
    out_.setColour(7);
    step();
    out_.writeScreenLine("");

    for (std::size_t index = 0; index < trackCount; ++index) {
      writeRow(section, static_cast<int>(index) + 1, trackTable()[index]);
    }

    if (section.pausesAfter) {
      step();
      out_.setColour(15);
      step();
      out_.writeScreenLine(dashLine);
      step();
      out_.waitForEnter(pausePrompt);
      step();
      out_.clearScreen();
    }
  }

  void writeRow(const ReportSection& section, int position, const TrackEntry& track) {
    progress_.rowLabel = section.rowLabelBase + position;
    step();
    const TrackRecordFile file =
        records_.readTrackRecordFile(track.directory, [this] { out_.checkKeyboard(); });
    step();
    out_.openLogBlock();
    step();
    std::string lapTimeText = fieldValue(lineNumbered(file, section.timeLine));
    step();
    const std::string nameValue = fieldValue(lineNumbered(file, section.nameLine));
    step();
    std::string driverName = cleanDriverName(nameValue);
    step();
    const ReportRow row{std::move(driverName), &track, std::move(lapTimeText)};
    step();
    out_.writeLogRow(row);
    step();
    out_.closeLogBlock();
    step();
    records_.closeTrackRecordFile();
    step();
    out_.writeScreenRow(row);
  }

  static const std::string& lineNumbered(const TrackRecordFile& file, int number) {
    return file.lines[static_cast<std::size_t>(number - 1)];
  }

  void writeClosing() {
    step();
    out_.openLogBlock();
    step();
    out_.writeLogLine(asteriskLine);
    step();
    out_.closeLogBlock();

    step();
    out_.setColour(15);
    step();
    out_.writeScreenLine(asteriskLine);
    step();
    out_.setColour(14);
    for (std::string_view line : closingNote) {
      step();
      out_.writeScreenLine(line);
    }

    step();
    out_.openLogBlock();
    for (std::string_view line : bannerLines) {
      step();
      out_.writeLogLine(line);
    }
    step();
    out_.writeLogLine("");
    step();
    out_.closeLogBlock();

    step();
    out_.writeScreenLine("");
    step();
    out_.setColour(10);
    for (std::string_view line : bannerLines) {
      step();
      out_.writeScreenLine(line);
    }
    step();
    out_.setColour(15);
    step();
    out_.waitForEnter(finalPrompt);
  }

  ReportOutput& out_;
  RecordFileReader& records_;
  platform::Clock& clock_;
  RunProgress& progress_;
};

}  // namespace

void runReport(ReportOutput& output, RecordFileReader& records, platform::Clock& clock,
               RunProgress& progress) {
  ReportRun(output, records, clock, progress).run();
}

}  // namespace torvelin
