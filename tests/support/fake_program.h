#pragma once
// A system and a program of the tests' making, for the run every program
// shares: the game of GameRun on the in-memory file system, redirected
// streams, no terminal; and a program whose display, pages and charts refuse
// or take what the test says.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/plain_console.h"
#include "platform/platform.h"
#include "program/program_parts.h"
#include "support/game_run.h"
#include "support/memory_scratch_file.h"
#include "vocabulary/refusal.h"

namespace torvelin::testing {

class FakePlatform final : public platform::Platform {
 public:
  GameRun game;
  // The messages the program asked to keep in view, once for each time it
  // asked.
  std::vector<std::string> keptInView;

  platform::FileSystem& files() override { return game.files; }
  platform::Clock& clock() override { return game.clock; }
  platform::StandardStreams& streams() override { return game.streams; }
  platform::StopRequestWatch& watchStopRequests() override { throw unavailable(); }
  bool terminalShowsScreen() override { return false; }
  std::unique_ptr<platform::CharacterSet> terminalCharacterSet() override { throw unavailable(); }
  platform::Terminal openTerminal() override { throw unavailable(); }
  std::unique_ptr<platform::Printer> openPrinter() override { return std::make_unique<TakingPrinter>(); }
  std::unique_ptr<platform::FolderWatch> watchFolder(const std::string&) override { throw unavailable(); }
  std::unique_ptr<platform::ScratchFile> openScratchFile() override { return std::make_unique<MemoryScratchFile>(); }
  [[noreturn]] void endProcess(const platform::TerminationRequest&) override { std::terminate(); }
  bool consoleIsItsOwn() override { return false; }
  void keepMessagesInView(std::string_view messages) override { keptInView.emplace_back(messages); }

 private:
  class TakingPrinter final : public platform::Printer {
   public:
    void print(std::string_view) override {}
  };
  static platform::SystemError unavailable() { return platform::SystemError("unavailable", platform::ErrorKind::deviceFault); }
};

// Saves nothing; once a page has come, failed with `fault` where one is
// given.
class FakeSavedPages final : public SavedPages {
 public:
  explicit FakeSavedPages(std::string fault) : fault_(std::move(fault)) {}
  void prepare() override {}
  void savePage(const ScreenModel&) noexcept override { failed_ = !fault_.empty(); }
  bool failed() const override { return failed_; }
  const std::string& fault() const override { return fault_; }
  const std::string& notice() const override { return notice_; }

 private:
  std::string fault_;
  std::string notice_;
  bool failed_ = false;
};

inline constexpr ProgramIdentity fakeProgramIdentity{"racer", "the report in a test's own way.\n",
                                                     "  Q                 quit\n"};

// The report as plain text on the fake's streams.
class FakeProgram final : public ProgramParts {
 public:
  explicit FakeProgram(FakePlatform& system) : ProgramParts(fakeProgramIdentity, posixTerminalWords, system) {}

  std::optional<std::string> displayRefusal;
  bool failureWords = false;
  std::optional<std::string> pagesRefusal;
  std::string pagesFault;  // the fault of the pages once one has come; none where empty

  void claimDisplay() override {
    if (displayRefusal) throw Refusal(*displayRefusal);
  }
  PageSink* pagesKeptByDisplay() override { return nullptr; }
  bool showsFailureWords() override { return failureWords; }
  bool showsPages() override { return false; }
  std::unique_ptr<Console> openConsole(PageSink* pages) override {
    return std::make_unique<PlainConsole>(system().streams(), PlainConsole::Display::Text, nullptr, pages);
  }
  // The watch's report goes out as text on the fake's streams.
  std::unique_ptr<WatchDisplay> openWatchDisplay() override { return watchAsText(); }
  std::unique_ptr<SavedPages> savePagesIn(const std::string&) override {
    if (pagesRefusal) throw Refusal(*pagesRefusal);
    return std::make_unique<FakeSavedPages>(pagesFault);
  }
  std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory) override {
    throw Refusal("no charts in '" + directory + "'");
  }
  std::unique_ptr<LeagueCharts> leagueChartsIn(const std::string& directory) override {
    throw Refusal("no charts in '" + directory + "'");
  }
};

}  // namespace torvelin::testing
