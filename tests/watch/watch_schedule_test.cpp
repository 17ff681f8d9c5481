/*
 * Plays short scripted stories on a WatchSchedule and checks after each event when the next read
 * is due and whether a failure is to be told. Times are passed in as milliseconds, so nothing has
 * to sleep and the exact borders can be tested.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "watch/watch_schedule.h"

namespace torvelin {
namespace {

using std::chrono::milliseconds;

// What happens, at which millisecond, and what the schedule then says: when
// the next read is due (at the event's own time: at once; none: only a
// change makes one), and whether the failure is to be told.
struct Event {
  // A look calls nothing on the schedule; it only asks again at a later time.
  enum Kind { change, whole, failed, look } kind;
  long long at;
  std::optional<long long> dueAt;
  bool persists = false;
};

struct Case {
  std::string name;
  std::vector<Event> events;
};

TEST(WatchSchedule, ReadsOnceTheFolderIsQuietAndTriesFailuresAgain) {
  // A change sets the read 1000 ms ahead. A failure after a whole read is tried again after 500
  // ms, and after 5000 once it lasts: begun at 1000, it is not yet told at 2999 but is at 3000. A
  // read already overdue counts as due now, so the one set for 2000 gives 2999 when asked at 2999.
  const std::vector<Case> cases = {
      {"the first read is due at once", {{Event::look, 0, 0}}},
      {"a read whole waits for a change", {{Event::whole, 0, std::nullopt}, {Event::look, 60'000, std::nullopt}}},
      {"a change waits for a quiet second",
       {{Event::whole, 0, std::nullopt}, {Event::change, 5'000, 6'000}, {Event::look, 5'999, 6'000}}},
      {"each change puts the read off again",
       {{Event::whole, 0, std::nullopt}, {Event::change, 5'000, 6'000}, {Event::change, 5'600, 6'600},
        {Event::change, 6'400, 7'400}}},
      {"a failure after a whole read is tried again soon and told only once it lasts",
       {{Event::whole, 0, std::nullopt},
        {Event::failed, 1'000, 1'500},
        {Event::failed, 1'500, 2'000},
        {Event::look, 2'999, 2'999},
        {Event::failed, 3'000, 8'000, true}}},
      {"a failure since the start is told at once and tried again slowly", {{Event::failed, 0, 5'000, true}}},
      {"a change during a failure is read once the folder is quiet",
       {{Event::whole, 0, std::nullopt}, {Event::failed, 1'000, 1'500}, {Event::change, 1'200, 2'200}}},
      {"a read whole ends the failure",
       {{Event::failed, 0, 5'000, true}, {Event::whole, 5'000, std::nullopt, false},
        {Event::failed, 9'000, 9'500, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A schedule remembers earlier reads and failures, so each case starts its own at time 0.
    WatchSchedule schedule(milliseconds(0));
    for (const Event& event : c.events) {
      const milliseconds at(event.at);
      switch (event.kind) {
        case Event::change: schedule.changeSeen(at); break;
        case Event::whole: schedule.readWhole(at); break;
        case Event::failed: schedule.readFailed(at); break;
        case Event::look: break;
      }
      SCOPED_TRACE(event.at);
      const std::optional<milliseconds> until = schedule.untilDue(at);
      // Ends the test on a mismatch, since the wait is read through the optional below.
      ASSERT_EQ(event.dueAt.has_value(), until.has_value());
      if (event.dueAt) {
        EXPECT_EQ(milliseconds(*event.dueAt), at + *until);
        EXPECT_EQ(*event.dueAt <= event.at, schedule.readDue(at));
      }
      EXPECT_EQ(event.persists, schedule.failurePersists(at));
    }
  }
}

}  // namespace
}  // namespace torvelin
