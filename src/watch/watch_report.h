#pragma once
// The report over the record files as the watch needs it, each the report's
// own run at one moment of the clock with the prompts left out: the files
// read once, their speeds worked out and their pages laid out in one run;
// then, over what that run read, the report appended to the log, or written
// as text.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "log/report_log.h"
#include "platform/clock.h"
#include "report/report_output.h"
#include "report/run_stop.h"
#include "screen/screen_model.h"
#include "vocabulary/display_colours.h"
#include "watch/record_snapshot.h"

namespace torvelin {

// The colour of a row that changed with the last read, which the report
// itself never uses.
inline constexpr int changedRowColour = colours::lightCyan;

// What the watch's last page says where the report's says its results were
// appended to the log: the report's run appends once, the watch as the
// records change, or, with --no-log, never.
using ClosingNote = std::array<std::string_view, 2>;
inline constexpr ClosingNote loggingWatchNote = {
    "   NOTE: Each new state of these results is appended to the file",
    "         TORVELIN.TXT in the NasCar directory. Enjoy!",
};
inline constexpr ClosingNote showingWatchNote = {
    "   NOTE: These results are only shown: this watch appends nothing",
    "         to TORVELIN.TXT (--no-log). Enjoy!",
};

// The report's pages as the report lays them out, without the prompts.
struct WatchPages {
  std::vector<ScreenModel> pages;
  // The page the first row marked is on; none where no row is.
  std::optional<std::size_t> firstMarkedPage;
};

// The records as one read found them; what stopped the read, where one did,
// with the file or directory that failed named from the game's folder
// ("tracks/atlanta/records.txt"). The rest means nothing then.
struct RecordsRead {
  RecordSnapshot snapshot;
  WatchPages pages;
  std::optional<StoppedBy> failure;
};

// Reads the sixteen record files through `files` as the report's run reads
// them, each once, and lays out the report's pages at `moment`, the rows
// whose time or name differ from `shown`'s in changedRowColour, the last
// page with `note`. The speeds are worked out as the log works them out, so
// that a lap time that gives none fails here, where a run fails.
RecordsRead readRecords(RecordFileReader& files, const platform::LocalTime& moment,
                        const std::optional<RecordSnapshot>& shown, const ClosingNote& note);

// Appends the report over `snapshot` at `moment` to `log` as a run appends
// it, but in one piece: the log is opened once, under its lock from the
// report's first byte to its last, so that no other run's block falls inside
// it; after a report a full disk cut, it begins a line of its own. Gives
// back what stopped it, at the step of the run where it did.
std::optional<StoppedBy> appendReport(const RecordSnapshot& snapshot, const platform::LocalTime& moment,
                                      ReportLog& log);

// Writes the report's screen text over `snapshot` at `moment` to `text`,
// without its prompts, with `note`, and gives `text` its restoreDisplay to
// end it. Gives back what stopped it: `text` refused.
std::optional<StoppedBy> writeReportText(const RecordSnapshot& snapshot, const platform::LocalTime& moment,
                                         ScreenChannel& text, const ClosingNote& note);

}  // namespace torvelin
