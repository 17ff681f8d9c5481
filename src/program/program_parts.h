#pragma once
// What sets one program apart from the others, in one object: who it is, the
// display the report is shown on, where the pages shown and the history's
// charts go. Each program's main file makes its own (TerminalProgram,
// WindowProgram, PageProgram) and hands it to runProgram, the same for all.

#include <memory>
#include <string>

#include "command_line/program_options.h"
#include "console/console.h"
#include "console/console_device.h"
#include "console/page_sink.h"
#include "platform/platform.h"
#include "program/history_charts.h"
#include "program/league_charts.h"
#include "program/message_sink.h"
#include "report/failure_guide.h"
#include "watch/watch_change.h"

namespace torvelin {

struct RunEnding;

class ProgramParts {
 public:
  virtual ~ProgramParts() = default;
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

  // Who the program is: the name its messages begin with, and what its usage
  // says of its screen and its keys.
  const ProgramIdentity& identity() const { return identity_; }
  // The words its failure texts take: its system's and its own.
  const GuideWords& guideWords() const { return guideWords_; }
  platform::Platform& system() { return system_; }
  // Every message for the player goes through it.
  MessageSink& messages() { return messages_; }

  // The display. Makes sure the report can be shown, before anything is
  // made, shown or logged; throws Refusal where it cannot.
  virtual void claimDisplay() = 0;
  // The pages the display keeps of every run, whatever the command line asks
  // for; null for none.
  virtual PageSink* pagesKeptByDisplay() = 0;

  // The console the report is shown on. `pages`, where given, receives the
  // pages shown.
  virtual std::unique_ptr<Console> openConsole(PageSink* pages) = 0;
  // The display --watch shows the records on: the screen the report would
  // be shown on, with its keys, or the text where the report would be text.
  // Throws Refusal where the display cannot be had.
  virtual std::unique_ptr<WatchDisplay> openWatchDisplay() = 0;
  // Whether a failure's key wait is followed by a screen of words, where the
  // player is looking: the failure's line is all they would see otherwise.
  virtual bool showsFailureWords() = 0;
  // Whether a listing shown to the player is shown on the display, as pages
  // with prompts (--league), rather than written as text.
  virtual bool showsPages() = 0;

  // The pages to be saved in `directory` (--save-pages), a relative one taken
  // from the current directory as it is now; nothing is made before
  // prepare. Throws Refusal when pages cannot be saved there.
  virtual std::unique_ptr<SavedPages> savePagesIn(const std::string& directory) = 0;

  // The charts to be drawn in `directory` (--chart), taken from the current
  // directory as it is now, before -C changes it. Throws Refusal.
  virtual std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory) = 0;
  // The same for a league's charts (--league --chart).
  virtual std::unique_ptr<LeagueCharts> leagueChartsIn(const std::string& directory) = 0;

  // Whether the player reads the messages as they are told, so that a failed
  // run tells its failure once more in a form to act on: where standard error
  // is a terminal, unless the program shows its messages itself.
  virtual bool messagesReadAsTold() { return system_.streams().errorIsTerminal(); }

  // How the report's run ended, for a program that says more of it than its
  // messages do (the page says what the log it offers holds).
  virtual void reportEnded(const RunEnding&) {}

 protected:
  ProgramParts(const ProgramIdentity& identity, const GuideWords& guideWords, platform::Platform& system)
      : identity_(identity), guideWords_(guideWords), system_(system), messages_(identity.name, system) {}

  // The watch as text on openConsole's console, its failures told on
  // standard error as a run's are.
  std::unique_ptr<WatchDisplay> watchAsText();
  // The watch on `device`, its status in the words a run's failure has.
  std::unique_ptr<WatchDisplay> watchOnScreen(std::unique_ptr<ConsoleDevice> device);

 private:
  const ProgramIdentity& identity_;
  const GuideWords& guideWords_;
  platform::Platform& system_;
  MessageSink messages_;
};

// The system's stop requests, watched from now on for a display that takes
// them itself; null where they cannot be watched: they then keep the
// system's usual effect.
platform::StopRequestWatch* watchedStopRequests(platform::Platform& system);

}  // namespace torvelin
