/*
 * Draws the watch's pages on a console device and turns what comes back from it, keys and stop
 * requests, into page turns, redraws or the end of the watch. The pages, the page number and the
 * status are kept here, so draw() can build the picture anew from them after a change to any. A
 * device that throws a system error while drawing, suspending or reading keys ends the watch as a
 * hang-up.
 */
#include "watch/watch_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system_error.h"
#include "watch/watch_status.h"

namespace torvelin {

WatchScreen::WatchScreen(std::unique_ptr<ConsoleDevice> device, StatusLinesOf statusOf)
    : device_(std::move(device)), statusOf_(std::move(statusOf)) {
  device_->invalidate();
}

void WatchScreen::show(const WatchChange& change) {
  pages_ = change.pages;
  // At the start, or with no row marked, the page number stays as it was.
  if (!change.atStart && pages_.firstMarkedPage) page_ = *pages_.firstMarkedPage;
  draw();
}

void WatchScreen::showStatus(const WatchStatus& status) {
  status_ = status;
  draw();
}

// The page shown stays the last one read whole, the status over its foot.
void WatchScreen::draw() {
  if (ending()) return;
  const ScreenModel blank;
  const ScreenModel& page = pages_.pages.empty() ? blank : pages_.pages[page_];
  std::vector<std::string> lines;
  // A failure goes before a notice; with neither, the page is shown bare.
  if (status_.failure) {
    lines = statusOf_(*status_.failure);
  } else if (!status_.notice.empty()) {
    lines = {status_.notice};
  }
  try {
    device_->show(lines.empty() ? page : withStatus(page, lines), false, false);
  } catch (const platform::SystemError&) {
    hungUp();
  }
}

// A display that can no longer be drawn on or read has gone away, as a
// terminal that hangs up.
void WatchScreen::hungUp() {
  end({platform::TerminationRequest(platform::TerminationRequest::Cause::hangUp), std::nullopt});
}

void WatchScreen::turn(int step) {
  const auto count = static_cast<int>(pages_.pages.size());
  if (count == 0) return;
  // % keeps the sign of its left side, so count is added before the second one: of 5 pages, step
  // -1 from page 0 gives (-1 + 5) % 5 = 4.
  page_ = static_cast<std::size_t>(((static_cast<int>(page_) + step) % count + count) % count);
  draw();
}

void WatchScreen::act(const KeyEvent& key) {
  switch (key.key) {
    case Key::Enter:
    case Key::Right:
    case Key::PageDown: turn(1); break;
    case Key::Left:
    case Key::PageUp: turn(-1); break;
    case Key::Home: turn(-static_cast<int>(page_)); break;
    case Key::End: turn(static_cast<int>(pages_.pages.size()) - 1 - static_cast<int>(page_)); break;
    case Key::Escape:
    case Key::CtrlC: end({}); break;
    case Key::Suspend: suspend(); break;
    case Key::Character:
      if (key.code == ' ') turn(1);
      if (key.code == 'q' || key.code == 'Q') end({});
      break;
    default: break;
  }
}

void WatchScreen::suspend() {
  try {
    device_->suspend();
  } catch (const platform::SystemError&) {
    hungUp();
    return;
  }
  draw();
}

// Requests taken together are not all acted on: the first that applies wins, so a termination
// hides a resize.
void WatchScreen::actOn(const platform::StopRequests& requests) {
  if (requests.termination) {
    end({requests.termination, std::nullopt});
  } else if (requests.breakRequested) {
    end({});
  } else if (requests.suspendRequested) {
    suspend();
  } else if (requests.screenResized) {
    draw();
  }
}

// On the keys, then a look at the folder watch.
bool WatchScreen::waitForChange(std::optional<std::chrono::milliseconds> due, platform::FolderWatch& folder) {
  std::vector<KeyEvent> keys;
  try {
    // With a read due in 50 ms the wait is 50, with one due in 1000 or none due it is watchTick.
    keys = device_->readKeys(std::min(due.value_or(watchTick), watchTick));
  } catch (const platform::SystemError&) {
    hungUp();
    return false;
  }
  for (const KeyEvent& key : keys) {
    // Keys read after one that ended the watch are dropped.
    if (!ending()) act(key);
  }
  if (!ending()) actOn(device_->takeStopRequests());
  return !ending() && folder.takeChanges();
}

void WatchScreen::giveBack() noexcept {
  try {
    device_->close();
  } catch (const platform::SystemError&) {
    // A display that is gone already has nothing left to give back.
  }
}

}  // namespace torvelin
