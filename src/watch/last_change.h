// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The last change as a line of text for a stream's text source, saved as
// last-change.txt beside the pages: each row that changed, its section, its
// track, its driver, the old and the new speed as the report prints them,
// and the change as the history gives it.

#include <optional>
#include <string>
#include <vector>

#include "console/page_sink.h"
#include "watch/record_snapshot.h"
#include "watch/watch_change.h"

namespace torvelin {

inline constexpr std::string_view lastChangeFileName = "last-change.txt";

inline constexpr std::string_view lastChangeImageName = "last-change.png";

// A line for each row whose driver or speed differs from `before` to
// `after`, in code page 437 as the page draws it: "Best player lap speeds
// Atlanta Motor Speedway  Player One  175.3291 → 180.8038 mph (+5.4747)",
// the arrow the page's own glyph. A new driver is followed by the one
// before: "Ward Burtell (after Mark Shepard)". None where no speed can be
// worked out.
std::vector<std::string> lastChangeLines(const RecordSnapshot& before, const RecordSnapshot& after);

// The lines in UTF-8, each ended by a line feed: last-change.txt.
std::string lastChangeText(const std::vector<std::string>& lines);

// Keeps last-change.txt and last-change.png beside the saved pages, from
// the first change on; a save that fails is tried again each quiet second.
class LastChangeSaved final : public WatchKeeper {
 public:
  explicit LastChangeSaved(SavedPages& pages) : pages_(pages) {}
  void keep(const WatchChange& change) override;
  WatchStatus status() const override { return {std::nullopt, fault_}; }
  bool behind() const override { return !fault_.empty(); }
  void catchUp() override;

 private:
  SavedPages& pages_;
  std::optional<RecordSnapshot> kept_;
  std::vector<std::string> lines_;
  std::string fault_;
};

}  // namespace torvelin
