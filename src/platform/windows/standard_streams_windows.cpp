#include "standard_streams_windows.h"

#include <windows.h>

#include <algorithm>

#include "stop_requests_windows.h"
#include "error_windows.h"

namespace torvelin::platform {
namespace {

// GetFileType says "character device" for NUL and the serial ports too;
// only the console takes a console mode.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool requestWaiting(const ConsoleControlWatch* watch) {
  return watch != nullptr && ::WaitForSingleObject(watch->wakeEvent(), 0) == WAIT_OBJECT_0;
}

}  // namespace

WindowsStandardStreams::WindowsStandardStreams()
    : input_(::GetStdHandle(STD_INPUT_HANDLE)),
      output_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      inputIsConsole_(isConsole(input_)),
      outputIsConsole_(isConsole(output_)) {}

bool WindowsStandardStreams::errorIsTerminal() const { return isConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

void WindowsStandardStreams::writeOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!::WriteFile(output_, bytes.data(), size, &written, nullptr)) failWithLastError("WriteFile");
    if (written == 0) throw SystemError("WriteFile", ErrorKind::full);
    bytes.remove_prefix(written);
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
