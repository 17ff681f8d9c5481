#pragma once
// A watch of the tests' making: the game's folder on the in-memory file
// system, a clock that moves only as the watch waits, and a script of what
// happens meanwhile: the game writing its files, keys pressed, requests made.
// The scenario is behind the watch's screen (or, as text, its stop
// requests): every wait runs the script up to where the wait ends.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console_device.h"
#include "platform/folder_watch.h"
#include "report/failure_guide.h"
#include "support/fake_file_system.h"
#include "support/game_run.h"
#include "watch/watch_log.h"
#include "watch/watch_loop.h"
#include "watch/watch_screen.h"

namespace torvelin::testing {

using std::chrono::milliseconds;

// "tracks/atlanta/records.txt" for the track at `position`, 1 to 16.
inline std::string recordPath(int position) {
  std::string path(trackTable()[static_cast<std::size_t>(position - 1)].directory);
  path[path.find('\\')] = '/';
  return path + "/records.txt";
}

// 2026-05-01 at 20:00:00 on the scenario's clock, then a second for each
// second that passed.
inline platform::LocalTime momentAt(milliseconds time) {
  const long long seconds = time.count() / 1000;
  return {2026, 5, 1, 20 + static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60), 0};
}

class WatchScenario final : public WatchTimer, public platform::StopRequestWatch {
 public:
  FakeFileSystem files;
  // Every screen shown, with when.
  std::vector<std::pair<milliseconds, ScreenModel>> shown;

  WatchScenario() {
    for (int position = 1; position <= 16; ++position) files.addFile(recordPath(position), recordFile("40000"));
  }

  // At `time`, `step` runs; the folder watch then tells of a change unless
  // `told` is false.
  void at(milliseconds time, std::function<void()> step, bool told = true) {
    script_.emplace(time, Step{std::move(step), told, std::nullopt, {}});
  }
  // The game writes `bytes` to the record file at `position` at `time`.
  void write(milliseconds time, int position, std::string bytes) {
    at(time, [this, position, bytes] { files.addFile(recordPath(position), bytes); });
  }
  void press(milliseconds time, KeyEvent key) { script_.emplace(time, Step{{}, false, key, {}}); }
  void request(milliseconds time, platform::StopRequests requests) {
    script_.emplace(time, Step{{}, false, std::nullopt, requests});
  }

  // What the watch over this scenario reads and times by.
  WatchParts parts() {
    return {files, clock_, *this, [this](const std::string&) { return std::make_unique<ToldWatch>(*this); }};
  }
  // The watch's screen, shown on this scenario, its keys from the script.
  std::unique_ptr<WatchScreen> screen() {
    return std::make_unique<WatchScreen>(std::make_unique<Screen>(*this), statusLinesOf);
  }

  // A failure as "PATH: MESSAGE", then the guide's entry for its address,
  // one line each, as a program tells it in its own words.
  static std::vector<std::string> statusLinesOf(const StoppedBy& failure) {
    std::vector<std::string> lines{(failure.path.empty() ? "" : failure.path + ": ") + std::string(failure.message)};
    const std::optional<FailureAddress> address = parseAddress(failure.address);
    const std::string entry = address ? explainAddress(*address, posixTerminalWords).value_or("") : "";
    for (std::size_t start = 0; start < entry.size();) {
      const std::size_t end = entry.find('\n', start);
      lines.push_back(entry.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // The watch on the screen, the log kept, until the script ends it.
  WatchEnding watchOnScreen(WatchTiming timing = {}) {
    const std::unique_ptr<WatchScreen> display = screen();
    WatchLog log(files);
    WatchKeeper* const keepers[] = {&log};
    WatchParts watched = parts();
    watched.timing = timing;
    return runWatch(watched, *display, keepers);
  }

  milliseconds now() override { return now_; }
  int suspends = 0;

  // The stop requests of a watch as text.
  platform::StopRequests take() override { return std::exchange(requests_, {}); }
  void suspendProcess() override { ++suspends; }

  // The last screen shown at or before `time`.
  const ScreenModel& shownAt(milliseconds time) const {
    const ScreenModel* last = nullptr;
    for (const auto& [when, screen] : shown) {
      if (when <= time) last = &screen;
    }
    if (last == nullptr) throw std::logic_error("nothing shown yet");
    return *last;
  }
  std::string logBytes() const { return files.exists("/torvelin.txt") ? files.fileBytes("/torvelin.txt") : ""; }

 private:
  struct Step {
    std::function<void()> action;
    bool told;
    std::optional<KeyEvent> key;
    platform::StopRequests requests;
  };

  class Screen final : public ConsoleDevice {
   public:
    explicit Screen(WatchScenario& scenario) : scenario_(scenario) {}
    bool hasKeyboard() const override { return true; }
    void show(const ScreenModel& screen, bool, bool) override { scenario_.shown.emplace_back(scenario_.now_, screen); }
    void invalidate() override {}
    std::vector<KeyEvent> readKeys(std::optional<milliseconds> timeout) override {
      if (!timeout) throw std::logic_error("the watch waits without end");
      scenario_.passTime(*timeout);
      return std::exchange(scenario_.keys_, {});
    }
    void discardKeys() override { scenario_.keys_.clear(); }
    platform::StopRequests takeStopRequests() override { return scenario_.take(); }
    void suspend() override { ++scenario_.suspends; }
    void close() override {}
    void writeAfterClose(std::string_view) override {}

   private:
    WatchScenario& scenario_;
  };

  // Tells of the changes the script made; its wait ends at one.
  class ToldWatch final : public platform::FolderWatch {
   public:
    explicit ToldWatch(WatchScenario& scenario) : scenario_(scenario) {}
    bool takeChanges() override { return std::exchange(scenario_.told_, false); }
    bool waitForChanges(milliseconds timeout) override {
      scenario_.passTime(timeout, true);
      return takeChanges();
    }
    bool toldBySystem() const override { return true; }

   private:
    WatchScenario& scenario_;
  };

  class ScenarioClock final : public platform::Clock {
   public:
    explicit ScenarioClock(const milliseconds& now) : now_(now) {}
    platform::LocalTime now() override { return momentAt(now_); }

   private:
    const milliseconds& now_;
  };

  // A wait ends early once a key or a request has come, or, where
  // `endedByChange`, a change is told.
  void passTime(milliseconds time, bool endedByChange = false) {
    const milliseconds until = now_ + time;
    while (!script_.empty() && script_.begin()->first <= until) {
      auto [when, step] = *script_.begin();
      script_.erase(script_.begin());
      now_ = std::max(now_, when);
      if (step.action) step.action();
      if (step.told) told_ = true;
      if (step.key) keys_.push_back(*step.key);
      const platform::StopRequests& asked = step.requests;
      if (asked.breakRequested) requests_.breakRequested = true;
      if (asked.suspendRequested) requests_.suspendRequested = true;
      if (asked.screenResized) requests_.screenResized = true;
      if (asked.termination) requests_.termination = asked.termination;
      if (step.key || asked.breakRequested || asked.suspendRequested || asked.termination) return;
      if (endedByChange && step.told) return;
    }
    now_ = until;
    if (script_.empty() && now_ > milliseconds(3'600'000)) throw std::logic_error("the watch never ended");
  }

  milliseconds now_{0};
  ScenarioClock clock_{now_};
  bool told_ = false;
  std::multimap<milliseconds, Step> script_;
  std::vector<KeyEvent> keys_;
  platform::StopRequests requests_{};
};

}  // namespace torvelin::testing
