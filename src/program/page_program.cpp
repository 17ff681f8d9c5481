#include "program/page_program.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console/screen_console.h"
#include "data/current_records.h"
#include "data/data_output.h"
#include "data/record_history.h"
#include "log/log_reader.h"
#include "log/report_log.h"
#include "platform/system_error.h"
#include "program/failure_stop.h"
#include "program/game_folder.h"
#include "records/track_record_file.h"
#include "report/failure_guide.h"
#include "screen/cp437.h"
#include "vga/canvas_device.h"
#include "vga/history_chart.h"
#include "vga/page_png.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

// The page has no command line; the name begins the rare text the program
// writes to the browser's console.
constexpr ProgramIdentity pageIdentity{
    "torvelin",
    "best lap speeds and the track records as the 640x480 VGA page on a browser\n"
    "page, one section a page with an Enter prompt after each, and offers the\n"
    "log with the same report, dated, appended.\n",
    "  Enter             answer a prompt\n"
    "  Ctrl+C            at a prompt: stop the run with *Break*\n"
    "  Ctrl+Break        stop the run with *Break* at the next step\n"
    "  Pause, Ctrl+S     pause until the next key\n"
    "  Ctrl+P            echo the screen text to the printer panel on or off\n"};

}  // namespace

void OfferedPages::savePage(const ScreenModel& screen) noexcept {
  try {
    rasterisePage(screen, pixels_);
    page_.offerPageImage(vga::encodePagePng(pixels_));
  } catch (...) {
  }
}

PageProgram::PageProgram(platform::Platform& system)
    : ProgramParts(pageIdentity, pageWords, system), offered_(platform::browserPage()) {}

namespace {
// How the last report's run ended: "completed", "failure" or "break".
std::string lastRunEnding = "completed";
}  // namespace

void PageProgram::reportEnded(const RunEnding& ending) {
  lastRunEnding = ending.broken ? "break" : ending.failure ? "failure" : "completed";
}

std::unique_ptr<Console> PageProgram::openConsole(PageSink* pages) {
  return std::make_unique<ScreenConsole>(std::make_unique<vga::CanvasDevice>(platform::browserPage()),
                                         system().streams(), system().openPrinter(), pages);
}

std::unique_ptr<WatchDisplay> PageProgram::openWatchDisplay() {
  return watchOnScreen(std::make_unique<vga::CanvasDevice>(platform::browserPage()));
}

std::unique_ptr<SavedPages> PageProgram::savePagesIn(const std::string&) {
  throw Refusal("--save-pages has no folder on the page: each page is offered for download instead");
}

std::unique_ptr<HistoryCharts> PageProgram::chartsIn(const std::string&) {
  throw Refusal("--chart has no folder on the page: the charts are shown below the results instead");
}

std::unique_ptr<LeagueCharts> PageProgram::leagueChartsIn(const std::string&) {
  throw Refusal("--chart has no folder on the page");
}

}  // namespace torvelin

namespace torvelin {
namespace {

// The most reports a chart's text names for each track's changes; the
// history beside it names every change.
constexpr std::size_t changesNamed = 12;

// A chart as a screen reader gets it: its header, then each track's latest,
// lowest and highest speed and the reports that changed it.
std::string chartText(const HistoryChart& chart) {
  std::string text = chart.title + ". " + chart.span + ".";
  // The longest form of the note on the dates that go back, as the header
  // says it where it has room.
  if (!chart.clockNote.empty()) text += " " + chart.clockNote.front() + ".";
  for (const ChartPanel& panel : chart.panels) {
    text += "\n" + panel.name + ": ";
    if (panel.steps.empty()) {
      text += "no record.";
      continue;
    }
    text += "latest " + panel.latestMph + " mph, lowest " + panel.lowestMph + ", highest " + panel.highestMph + "; ";
    text += std::to_string(panel.steps.size()) +
            (panel.steps.size() == 1 ? " change, at report " : " changes, at reports ");
    for (std::size_t index = 0; index < std::min(panel.steps.size(), changesNamed); ++index) {
      if (index > 0) text += ", ";
      text += std::to_string(panel.steps[index].report + 1);
    }
    if (panel.steps.size() > changesNamed) {
      text += " and " + std::to_string(panel.steps.size() - changesNamed) + " more";
    }
    text += ".";
  }
  return text;
}

void offerRecords(platform::BrowserPage& page, platform::FileSystem& folder) {
  try {
    TrackRecordReader reader(folder);
    page.writeMadeFile("records.csv",
                       recordsOutput(readCurrentRecords(reader), DataFormat::csv, CsvStart::byteOrderMark));
    page.offerMadeFile("records.csv");
  } catch (const TrackRecordsFailure& failure) {
    std::string path(failure.track().directory);
    std::ranges::replace(path, '\\', '/');
    page.tellNotMade("records.csv", path + "/records.txt: " + std::string(failure.message()));
  }
}

// The most changes the page holds for the charts, which plot each
// track's changes together and so hold them all until the log's end: a log
// of a million reports' changes would take the tab's memory. The text sets
// aside what it cannot hold in a scratch file, and the CSV is written as
// the log is read: neither has such a bound.
constexpr std::uint64_t changesCharted = 500'000;
// What the text holds before it sets aside, less than on a computer: the
// tab's memory is the player's browser's.
constexpr std::size_t textHeld = std::size_t{4} << 20;

// The history as CSV, written as the log is read; then as text, with its
// three charts, from a second reading, the charts where the log has few
// enough changes. What is not made is told.
void offerHistory(platform::BrowserPage& page, platform::FileSystem& folder) {
  const ScratchOpener openScratch = [&page] { return page.openScratchFile(); };
  // The CSV goes to a spreadsheet: with the byte-order mark.
  writeHistory(
      folder, DataFormat::csv, CsvStart::byteOrderMark,
      [&page](std::string_view piece) { page.writeMadeFile("history.csv", piece); }, openScratch);
  page.offerMadeFile("history.csv");
  HistoryTextWriter text([&page](std::string_view piece) { page.writeMadeFile("history.txt", piece); }, openScratch,
                         textHeld);
  ChartedHistoryBuilder charted;
  const LoggedRowSink textRows = text.sink();
  const LoggedRowSink chartRows = charted.sink();
  std::uint64_t changes = 0;
  readReportLog(folder,
                {[&](const LoggedRow& row) {
                   textRows.row(row);
                   if (++changes <= changesCharted) chartRows.row(row);
                 },
                 [&](SectionKind section, std::string_view date, std::string_view time) {
                   textRows.sectionBegins(section, date, time);
                   chartRows.sectionBegins(section, date, time);
                 },
                 [&](std::string_view date, std::string_view time) {
                   textRows.reportBegins(date, time);
                   chartRows.reportBegins(date, time);
                 }},
                RowsGiven::changed);
  text.finish();
  page.offerMadeFile("history.txt");
  if (changes > changesCharted) {
    page.tellNotMade("the charts", "the log holds more than " + std::to_string(changesCharted) +
                                       " changes of the records, more than the page holds at once to plot them; "
                                       "history.txt and history.csv hold them all, and torvelin --history --chart on "
                                       "a computer draws them");
    return;
  }
  // The charts' second reading, where what they hold of the first passed
  // their bound (ChartedHistoryBuilder): the folder stays as the run left it.
  if (const std::optional<LoggedRowSink> again = charted.secondReading()) {
    readReportLog(folder, *again, RowsGiven::changed);
  }
  for (const ReportSection& section : reportSections) {
    const HistoryChart chart = chartOfSection(charted.history(), section.kind);
    page.showChart(std::string(section.key) + ".png", vga::encodePagePng(rasteriseChart(chart)), chartText(chart));
  }
}

}  // namespace
}  // namespace torvelin

// Once the run is over: the records, their history and its charts, as
// --records, --history and --chart make them, offered beside the log; what
// cannot be made is told in words. The records come first: they never wait
// on a long log.
extern "C" EMSCRIPTEN_KEEPALIVE void torvelin_offer_data() {
  using namespace torvelin;
  platform::BrowserPage& page = platform::browserPage();
  platform::FileSystem& folder = page.folderAfterRun();
  try {
    offerRecords(page, folder);
  } catch (const std::bad_alloc&) {
    page.tellNotMade("records.csv", "the page ran out of memory");
  }
  try {
    offerHistory(page, folder);
  } catch (const platform::SystemError& refusal) {
    page.tellNotMade("the history", refusal.kind() == platform::ErrorKind::missingFile
                                        ? "the game folder has no torvelin.txt, so there is no history yet"
                                        : "torvelin.txt cannot be read: " +
                                              std::string(whyRefused(refusal.kind(), "no such file")));
  } catch (const HistoryTooLong& refusal) {
    page.tellNotMade("the history", std::string("torvelin.txt: ") + refusal.what());
  } catch (const std::bad_alloc&) {
    page.tellNotMade("the history", "the log's history needs more memory than the page has");
  }
}

// How the last report's run ended, for the page to say what the log it
// offers holds: "completed", "failure" or "break".
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvelin_run_ending() { return torvelin::lastRunEnding.c_str(); }

// What a failure address means and what to check, as --explain prints it,
// for the page to show beside a failed run's screen; none (a null pointer)
// for a text that is no failure's address. Kept until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvelin_explain(const char* address) {
  static std::string explained;
  const std::optional<torvelin::FailureAddress> parsed = torvelin::parseAddress(address);
  const std::optional<std::string> entry = parsed ? torvelin::explainAddress(*parsed, torvelin::pageWords) : std::nullopt;
  if (!entry) return nullptr;
  explained = *entry;
  return explained.c_str();
}

// The glyph of a code page byte as Unicode, for the page's printer panel.
extern "C" EMSCRIPTEN_KEEPALIVE int torvelin_glyph_of(int code) {
  return static_cast<int>(torvelin::cp437Glyph(static_cast<std::uint8_t>(code)));
}

// What the report reads at `path`, relative to the game folder's top, for
// the page to bring in only those: "log", "tracksFolder", "trackDirectory",
// "recordFile", or empty.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvelin_path_role(const char* path) {
  return torvelin::gamePathRoleName(torvelin::gamePathRole(path)).data();
}

namespace {
torvelin::PickedFolderCheck lastFolderCheck;
}  // namespace

// The picked folder before anything is read, `entries` one a line as
// checkPickedFolder takes them: the words that say what was picked and what
// to pick instead, empty for the game folder. Kept until the next check.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvelin_check_folder(const char* name, const char* entries) {
  std::vector<std::string> lines;
  for (std::string_view rest = entries; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  lastFolderCheck = torvelin::checkPickedFolder(name, lines);
  return lastFolderCheck.words.c_str();
}

// The one folder inside the last folder checked that holds tracks, to offer
// in its place; empty for none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvelin_inner_game_folder() {
  return lastFolderCheck.innerGameFolder.c_str();
}

// Where the page appends to the picked folder's log of `length` bytes whose
// last bytes (at most `tailLength`, which the page reads) are `tail`: by the
// log's own rule, over a Ctrl-Z an editor left there.
extern "C" EMSCRIPTEN_KEEPALIVE int torvelin_log_tail_searched() { return static_cast<int>(torvelin::logTailSearched); }

extern "C" EMSCRIPTEN_KEEPALIVE double torvelin_log_write_position(double length, const char* tail, int tailLength) {
  return static_cast<double>(torvelin::logWritePosition(static_cast<std::uint64_t>(length),
                                                        std::string_view(tail, static_cast<std::size_t>(tailLength))));
}
