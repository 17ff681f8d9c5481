// The program's run on the real platform with redirected streams, but with
// the clock fixed, so that two builds of it can be compared byte for byte:
// run it in a game directory, its screen text goes to the standard output
// and its report to torvelin.txt.

#include <memory>

#include "program/failure_stop.h"
#include "console/plain_console.h"
#include "log/report_log.h"
#include "platform/platform.h"
#include "records/track_record_file.h"
#include "support/recording_output.h"

int main() {
  using namespace torvelin;
  const std::unique_ptr<platform::Platform> system = platform::makePlatform();
  ReportLog log(system->files());
  TrackRecordReader records(system->files());
  PlainConsole console(system->streams());
  testing::SequenceClock clock;
  clock.last = {2026, 12, 24, 1, 2, 3, 45};
  runWithFailureStop({console, log, records, clock});
  return 0;
}
