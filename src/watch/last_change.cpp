// SPDX-License-Identifier: GPL-2.0-or-later
#include "watch/last_change.h"

#include <map>
#include <utility>
#include <vector>

#include "data/current_records.h"
#include "data/record_history.h"
#include "screen/cp437.h"
#include "speed/speed_change.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

std::vector<CurrentRecord> recordsOf(const RecordSnapshot& snapshot) {
  SnapshotReader reader(snapshot);
  return readCurrentRecords(reader);
}

}  // namespace

std::vector<std::string> lastChangeLines(const RecordSnapshot& before, const RecordSnapshot& after) {
  std::vector<CurrentRecord> was;
  std::vector<CurrentRecord> is;
  try {
    was = recordsOf(before);
    is = recordsOf(after);
  } catch (const TrackRecordsFailure&) {
    return {};
  }
  // The code of the arrow's glyph in the page's font.
  constexpr char cp437RightArrow = '\x1a';
  std::map<std::pair<SectionKind, int>, const CurrentRecord*> earlier;
  for (const CurrentRecord& record : was) earlier[{record.section, record.position}] = &record;
  std::vector<std::string> lines;
  for (const CurrentRecord& record : is) {
    const auto found = earlier.find({record.section, record.position});
    if (found == earlier.end()) continue;
    const CurrentRecord& old = *found->second;
    if (old.driver == record.driver && old.mph == record.mph) continue;
    std::string line = std::string(reportSections.at(static_cast<std::size_t>(record.section)).title) + "  " +
                       std::string(trackName(*record.track)) + "  " + record.driver;
    if (old.driver != record.driver) line += " (after " + old.driver + ")";
    line += "  " + old.mph + " " + std::string(1, cp437RightArrow) + " " + record.mph + " mph (" +
            speedChange(old.mph, record.mph) + ")";
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string lastChangeText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += cp437ToUtf8(line) + "\n";
  return text;
}

void LastChangeSaved::keep(const WatchChange& change) {
  if (kept_) {
    lines_ = lastChangeLines(*kept_, change.snapshot);
    catchUp();
  }
  kept_ = change.snapshot;
}

void LastChangeSaved::catchUp() {
  try {
    pages_.saveBeside(std::string(lastChangeFileName), lastChangeText(lines_));
    pages_.saveTextImage(std::string(lastChangeImageName), lines_);
    fault_.clear();
  } catch (const Refusal& refusal) {
    fault_ = refusal.what();
  }
}

}  // namespace torvelin
