// The platform of Windows: the one place that names its classes.

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "character_set_windows.h"
#include "stop_requests_windows.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "printer_windows.h"
#include "scratch_file_windows.h"
#include "clock_windows.h"
#include "terminal_windows.h"
#include "file_system_windows.h"
#include "folder_watch_windows.h"
#include "message_box_windows.h"
#include "standard_streams_windows.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

// How a process ends that the console's Ctrl+C or Ctrl+Break ended.
constexpr UINT controlCExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// The console window closes with the last process attached to it: ours
// alone means it was opened for this program.
bool consoleIsOurOwn() {
  std::array<DWORD, 2> processes{};
  return ::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

bool isModifierOnly(const KEY_EVENT_RECORD& key) {
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

// On the console itself, whatever the standard streams are.
void waitForKeyOnTheConsole() {
  const HANDLE output = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE) {
    constexpr std::wstring_view prompt = L"\r\nPress any key to close this window . . . ";
    DWORD written = 0;
    ::WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
  }
  if (input != INVALID_HANDLE_VALUE) {
    ::FlushConsoleInputBuffer(input);
    for (;;) {
      INPUT_RECORD record{};
      DWORD got = 0;
      if (!::ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown && !isModifierOnly(record.Event.KeyEvent)) {
        break;
      }
    }
    ::CloseHandle(input);
  }
  if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
}

// The C runtime's own splitting of the wide command line, which msvcrt.dll
// exports: the one the console program already loads.
struct StartupInformation {
  int newMode;
};
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment, int expandWildcards,
                              StartupInformation* startup);

// The program file's name without its folder and extension: the title of
// its message box.
std::wstring programFileName() {
  std::array<wchar_t, MAX_PATH> path{};
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring name(path.data(), length);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  return name.substr(0, name.rfind(L'.'));
}

// Only a window program has a use for a message box, and it has the window
// system loaded already; the console program does not load it at start, so
// that it keeps its control handler's calls at logoff and shutdown.
void showInAMessageBox(std::string_view messages, bool warning) {
  const HMODULE user32 = ::LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return;
  using MessageBoxCall = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  const auto messageBox = reinterpret_cast<MessageBoxCall>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "MessageBoxW")));
  if (messageBox != nullptr) {
    messageBox(nullptr, wideShownFromUtf8(laidOutForABox(messages)).c_str(), programFileName().c_str(),
               warning ? UINT{MB_OK | MB_ICONWARNING} : UINT{MB_OK | MB_ICONINFORMATION});
  }
  ::FreeLibrary(user32);
}

class WindowsPlatform final : public Platform {
 public:
  FileSystem& files() override { return files_; }
  Clock& clock() override { return clock_; }
  StandardStreams& streams() override { return streams_; }

  StopRequestWatch& watchStopRequests() override { return watch(); }

  // The console always places its cursor.
  bool terminalShowsScreen() override { return true; }
  std::unique_ptr<CharacterSet> terminalCharacterSet() override { return std::make_unique<ConsoleCodePage>(); }

  Terminal openTerminal() override {
    return std::make_unique<WindowsConsole>(streams_.inputIsTerminal(), watch());
  }

  std::unique_ptr<Printer> openPrinter() override { return std::make_unique<WindowsSpoolerPrinter>(); }

  std::unique_ptr<FolderWatch> watchFolder(const std::string& path) override {
    return std::make_unique<WindowsFolderWatch>(path);
  }

  std::unique_ptr<ScratchFile> openScratchFile() override { return openWindowsScratchFile(); }

  // Everything is closed by now; the console's parent learns that the
  // program was stopped, as it does from a program that Ctrl+C ended.
  [[noreturn]] void endProcess(const TerminationRequest&) override { ::ExitProcess(controlCExit); }

  bool consoleIsItsOwn() override { return consoleIsOurOwn(); }

  void keepMessagesInView(std::string_view messages) override {
    if (messages.empty()) return;
    if (consoleIsOurOwn()) {
      waitForKeyOnTheConsole();
    } else if (streams_.outputIsMissing() || streams_.errorIsMissing()) {
      // A window program started from the desktop: nowhere else to say it.
      // What it was asked to print is news; a complaint is a warning.
      showInAMessageBox(messages, streams_.errorLinesTold());
    }
  }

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

// The C runtime's argv is in the ANSI code page, which cannot name every
// folder; the wide command line can.
std::vector<std::string> programArguments(int, char**) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  StartupInformation startup{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &startup) != 0 || wide == nullptr) {
    throw SystemError("__wgetmainargs", ErrorKind::deviceFault);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
  return arguments;
}

}  // namespace torvelin::platform
