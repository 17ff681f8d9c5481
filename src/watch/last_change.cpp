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

std::string lastChangeText(const RecordSnapshot& before, const RecordSnapshot& after) {
  std::vector<CurrentRecord> was;
  std::vector<CurrentRecord> is;
  try {
    was = recordsOf(before);
    is = recordsOf(after);
  } catch (const TrackRecordsFailure&) {
    return {};
  }
  std::map<std::pair<SectionKind, int>, const CurrentRecord*> earlier;
  for (const CurrentRecord& record : was) earlier[{record.section, record.position}] = &record;
  std::string text;
  for (const CurrentRecord& record : is) {
    const auto found = earlier.find({record.section, record.position});
    if (found == earlier.end()) continue;
    const CurrentRecord& old = *found->second;
    if (old.driver == record.driver && old.mph == record.mph) continue;
    text += std::string(reportSections.at(static_cast<std::size_t>(record.section)).title) + "  " +
            std::string(trackName(*record.track)) + "  " + cp437ToUtf8(record.driver);
    if (old.driver != record.driver) text += " (after " + cp437ToUtf8(old.driver) + ")";
    text += "  " + old.mph + " \u2192 " + record.mph + " mph (" + speedChange(old.mph, record.mph) + ")\n";
  }
  return text;
}

void LastChangeSaved::keep(const WatchChange& change) {
  if (kept_) {
    text_ = lastChangeText(*kept_, change.snapshot);
    catchUp();
  }
  kept_ = change.snapshot;
}

void LastChangeSaved::catchUp() {
  try {
    pages_.saveBeside(std::string(lastChangeFileName), text_);
    fault_.clear();
  } catch (const Refusal& refusal) {
    fault_ = refusal.what();
  }
}

}  // namespace torvelin
