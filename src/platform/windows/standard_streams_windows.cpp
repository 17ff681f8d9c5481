#include "standard_streams_windows.h"

#include <windows.h>

#include <algorithm>

#include "error_windows.h"
#include "stop_requests_windows.h"
#include "text_windows.h"

namespace torvelin::platform {
namespace {

// GetFileType says "character device" for NUL and the serial ports too;
// only the console takes a console mode.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool isMissing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

bool requestWaiting(const ConsoleControlWatch* watch) {
  return watch != nullptr && ::WaitForSingleObject(watch->wakeEvent(), 0) == WAIT_OBJECT_0;
}

// Older consoles take at most 64 KiB in one call.
constexpr std::size_t consoleUnitsPerWrite = 8192;

void writeToConsole(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    std::size_t size = std::min(text.size(), consoleUnitsPerWrite);
    // A pair of surrogates stays in one call.
    if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] < 0xDC00) --size;
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data(), static_cast<DWORD>(size), &written, nullptr)) {
      failWithLastError("WriteConsoleW");
    }
    if (written == 0) throw SystemError("WriteConsoleW", ErrorKind::deviceFault);
    text.remove_prefix(written);
  }
}

void writeToFile(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) failWithLastError("WriteFile");
    if (written == 0) throw SystemError("WriteFile", ErrorKind::full);
    bytes.remove_prefix(written);
  }
}

}  // namespace

WindowsStandardStreams::WindowsStandardStreams()
    : input_(::GetStdHandle(STD_INPUT_HANDLE)),
      inputIsConsole_(isConsole(input_)),
      output_{::GetStdHandle(STD_OUTPUT_HANDLE), isConsole(::GetStdHandle(STD_OUTPUT_HANDLE))},
      error_{::GetStdHandle(STD_ERROR_HANDLE), isConsole(::GetStdHandle(STD_ERROR_HANDLE))} {}

void WindowsStandardStreams::reachParentConsole() const {
  if (parentConsoleTried_ || (!isMissing(output_.handle) && !isMissing(error_.handle))) return;
  parentConsoleTried_ = true;
  // Fails for a program that has a console already, and where the parent
  // has none (the desktop started the program).
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  // The shell's prompt may stand on the line: the text begins on one of its
  // own.
  CONSOLE_SCREEN_BUFFER_INFO shape{};
  if (::GetConsoleScreenBufferInfo(console, &shape) && shape.dwCursorPosition.X != 0) {
    DWORD written = 0;
    ::WriteConsoleW(console, L"\r\n", 2, &written, nullptr);
  }
  if (isMissing(output_.handle)) output_ = {console, true};
  if (isMissing(error_.handle)) error_ = {console, true};
}

bool WindowsStandardStreams::errorIsTerminal() const {
  reachParentConsole();
  return error_.isConsole;
}

bool WindowsStandardStreams::errorIsMissing() const {
  reachParentConsole();
  return isMissing(error_.handle);
}

bool WindowsStandardStreams::outputIsMissing() {
  reachParentConsole();
  return isMissing(output_.handle);
}

void WindowsStandardStreams::writeTo(const Written& to, std::string_view bytes) {
  if (to.isConsole) {
    writeToConsole(to.handle, wideShownFromUtf8(bytes));
  } else {
    writeToFile(to.handle, bytes);
  }
}

void WindowsStandardStreams::writeOutput(std::string_view bytes) {
  reachParentConsole();
  writeTo(output_, bytes);
}

void WindowsStandardStreams::writeErrorLine(std::string_view line) {
  errorLinesTold_ = true;
  reachParentConsole();
  if (isMissing(error_.handle)) return;
  try {
    writeTo(error_, std::string(line) + "\r\n");
  } catch (const SystemError&) {
  }
}

std::optional<std::string> WindowsStandardStreams::readInputLine(const StopCheck& stopCheck) {
  return lines_.next([&](std::span<char> block) -> std::size_t {
    if (requestWaiting(watch_)) stopCheck();
    DWORD got = 0;
    if (!::ReadFile(input_, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      // The writing end of a pipe has closed: the input has ended.
      if (::GetLastError() != ERROR_BROKEN_PIPE) failWithLastError("ReadFile");
      got = 0;
    }
    if (requestWaiting(watch_)) stopCheck();
    return got;
  });
}

}  // namespace torvelin::platform
