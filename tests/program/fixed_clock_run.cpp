// The program's run on the real platform with redirected streams, but with
// the clock fixed, so that two builds of it can be compared byte for byte:
// run it in a game directory, its screen text goes to the standard output
// and its report to torvelin.txt; given a directory, the pages are saved
// there as images.

#include <memory>

#include "program/failure_stop.h"
#include "console/plain_console.h"
#include "log/report_log.h"
#include "platform/platform.h"
#include "records/track_record_file.h"
#include "support/recording_output.h"
#include "vga/page_files.h"

int main(int argc, char** argv) {
  using namespace torvelin;
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  ReportLog log(system->files());
  TrackRecordReader records(system->files());
  std::unique_ptr<vga::PageFiles> pages;
  if (argc > 1) {
    pages = std::make_unique<vga::PageFiles>(argv[1]);
    pages->prepare();
  }
  PlainConsole console(system->streams(), PlainConsole::Display::Text, nullptr, pages.get());
  testing::SequenceClock clock;
  clock.last = {2026, 12, 24, 1, 2, 3, 45};
  runWithFailureStop({console, log, records, clock, pages.get()});
  if (pages && pages->failed()) return 1;
  return 0;
}
