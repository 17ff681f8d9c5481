#pragma once
// Everything of the operating system that a run uses, in one piece. The
// build chooses the implementation; makePlatform is the only place that
// names it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/character_set.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folder_watch.h"
#include "platform/printer.h"
#include "platform/scratch_file.h"
#include "platform/standard_streams.h"
#include "platform/stop_requests.h"
#include "platform/terminal.h"

namespace torvelin::platform {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual FileSystem& files() = 0;
  virtual Clock& clock() = 0;
  virtual StandardStreams& streams() = 0;

  // The stop requests of a run without a terminal. Throws SystemError when
  // they cannot be watched; they then keep the system's usual effect.
  virtual StopRequestWatch& watchStopRequests() = 0;
  // False when the terminal on standard output cannot show the screen: TERM
  // is unset or empty, or names a terminal that cannot place its cursor.
  virtual bool terminalShowsScreen() = 0;
  // The character set of the terminal on standard output. Throws
  // SystemError when the system cannot convert to it.
  virtual std::unique_ptr<CharacterSet> terminalCharacterSet() = 0;
  // Takes the terminal on standard output for the screen, until it ends.
  // Throws SystemError when it cannot be set up.
  virtual Terminal openTerminal() = 0;
  // The printer the screen's text is echoed to.
  virtual std::unique_ptr<Printer> openPrinter() = 0;
  // Watches the folder at `path`, taken from the current directory as it is
  // now, and the folders directly inside it, for changes.
  virtual std::unique_ptr<FolderWatch> watchFolder(const std::string& path) = 0;

  // A scratch file for what is too large to hold in memory. Throws
  // SystemError where the system gives none.
  virtual std::unique_ptr<ScratchFile> openScratchFile() = 0;
  // Ends the process the way `request` expects, once everything is closed.
  [[noreturn]] virtual void endProcess(const TerminationRequest& request) = 0;

  // True where the program's console window is its own, opened for it (a
  // double-click, a shortcut), and closes as it ends, taking what it shows
  // with it. False for a terminal, and for a program without a console.
  virtual bool consoleIsItsOwn() = 0;

  // The program is about to end after showing `messages`. Where its console
  // window is its own (started from the desktop or a shortcut) and closes
  // with it, waits for a key so that they can be read; a window program
  // without a console shows them in a message box. Elsewhere does nothing.
  virtual void keepMessagesInView(std::string_view messages) = 0;
};

std::unique_ptr<Platform> makePlatform();

// The program's arguments without its own name, in UTF-8. Windows reads
// them from its wide command line, whatever the code page.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace torvelin::platform
