// The platform of Windows: the one place that names its classes.

#include <windows.h>

#include <memory>
#include <optional>

#include "character_set_windows.h"
#include "stop_requests_windows.h"
#include "platform/platform.h"
#include "printer_windows.h"
#include "clock_windows.h"
#include "terminal_windows.h"
#include "file_system_windows.h"
#include "standard_streams_windows.h"

namespace torvelin::platform {
namespace {

// How a process ends that the console's Ctrl+C or Ctrl+Break ended.
constexpr UINT controlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

class WindowsPlatform final : public Platform {
 public:
  FileSystem& files() override { return files_; }
  Clock& clock() override { return clock_; }
  StandardStreams& streams() override { return streams_; }

  StopRequestWatch& watchStopRequests() override { return watch(); }

  // The console always places its cursor.
  bool terminalShowsScreen() override { return true; }
  std::unique_ptr<CharacterSet> terminalCharacterSet() override { return std::make_unique<ConsoleCodePage>(); }

  std::unique_ptr<Terminal> openTerminal() override {
    return std::make_unique<WindowsConsole>(streams_.inputIsTerminal(), watch());
  }

  std::unique_ptr<Printer> openPrinter() override { return std::make_unique<WindowsSpoolerPrinter>(); }

  // Everything is closed by now; the console's parent learns that the
  // program was stopped, as it does from a program that Ctrl+C ended.
  [[noreturn]] void endProcess(const TerminationRequest&) override { ::ExitProcess(controlCExit); }

 private:
  ConsoleControlWatch& watch() {
    if (!watch_) {
      watch_.emplace();
      streams_.wakeWith(*watch_);
    }
    return *watch_;
  }

  WindowsFileSystem files_;
  WindowsClock clock_;
  WindowsStandardStreams streams_;
  std::optional<ConsoleControlWatch> watch_;  // outlives everything that takes its requests
};

}  // namespace

std::unique_ptr<Platform> makePlatform() { return std::make_unique<WindowsPlatform>(); }

}  // namespace torvelin::platform
