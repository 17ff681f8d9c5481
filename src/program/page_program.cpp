#include "program/page_program.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "console/screen_console.h"
#include "data/current_records.h"
#include "data/data_output.h"
#include "data/record_history.h"
#include "platform/system_error.h"
#include "records/track_record_file.h"
#include "report/failure_guide.h"
#include "screen/cp437.h"
#include "vga/canvas_device.h"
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
    : ProgramParts(pageIdentity, system), offered_(platform::browserPage()) {}

std::unique_ptr<Console> PageProgram::openConsole(PageSink* pages) {
  return std::make_unique<ScreenConsole>(std::make_unique<vga::CanvasDevice>(platform::browserPage()),
                                         system().streams(), system().openPrinter(), pages);
}

std::unique_ptr<ConsoleDevice> PageProgram::openWatchDisplay() {
  return std::make_unique<vga::CanvasDevice>(platform::browserPage());
}

std::unique_ptr<SavedPages> PageProgram::savePagesIn(const std::string&) {
  throw Refusal("--save-pages has no folder on the page: each page is offered for download instead");
}

std::unique_ptr<HistoryCharts> PageProgram::chartsIn(const std::string&) {
  throw Refusal("--chart has no folder on the page: the history is offered for download instead");
}

std::unique_ptr<LeagueCharts> PageProgram::leagueChartsIn(const std::string&) {
  throw Refusal("--chart has no folder on the page");
}

}  // namespace torvelin

// Once the run is over: the records and their history, as --records and
// --history write them, offered beside the log. A folder without a log has
// no history, nor one with more changes than a history holds; one whose
// record files cannot all be read has no records.
extern "C" EMSCRIPTEN_KEEPALIVE void torvelin_offer_data() {
  using namespace torvelin;
  platform::BrowserPage& page = platform::browserPage();
  platform::FileSystem& folder = page.folderAfterRun();
  try {
    // The CSVs go to spreadsheets: with the byte-order mark.
    const HistoryTexts history = historyTexts(folder, CsvStart::byteOrderMark);
    page.offerFile("history.txt", history.text);
    page.offerFile("history.csv", history.csv);
  } catch (const platform::SystemError&) {
  } catch (const HistoryTooLong&) {
  }
  try {
    TrackRecordReader reader(folder);
    page.offerFile("records.csv", recordsOutput(readCurrentRecords(reader), DataFormat::csv, CsvStart::byteOrderMark));
  } catch (const TrackRecordsFailure&) {
  }
}

// What a failure address means and what to check, as --explain prints it,
// for the page to show beside a failed run's screen; none (a null pointer)
// for a text that is no failure's address. Kept until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvelin_explain(const char* address) {
  static std::string explained;
  const std::optional<torvelin::FailureAddress> parsed = torvelin::parseAddress(address);
  const std::optional<std::string> entry = parsed ? torvelin::explainAddress(*parsed) : std::nullopt;
  if (!entry) return nullptr;
  explained = *entry;
  return explained.c_str();
}

// The glyph of a code page byte as Unicode, for the page's printer panel.
extern "C" EMSCRIPTEN_KEEPALIVE int torvelin_glyph_of(int code) {
  return static_cast<int>(torvelin::cp437Glyph(static_cast<std::uint8_t>(code)));
}
