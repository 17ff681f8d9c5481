// Runs a program in this console, as cmd would, and writes what the console
// then shows as UTF-8, a line a row without the spaces at its end: the
// console's own letters, read back with ReadConsoleOutputW. The console's
// code page is 850 meanwhile, as in a Western European cmd, so that bytes
// written to it as UTF-8 would show as something else.
// Usage: console_text OUTPUT PROGRAM [ARGUMENT]...   (exit status: the program's)

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr SHORT columns = 120;
constexpr SHORT rows = 400;

std::wstring quoted(const std::wstring& argument) {
  // The arguments of the tests hold no quote and end in no backslash.
  return argument.find_first_of(L" \t") == std::wstring::npos && !argument.empty() ? argument
                                                                                   : L"\"" + argument + L"\"";
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count < 3) {
    std::fputs("usage: console_text OUTPUT PROGRAM [ARGUMENT]...\n", stderr);
    return 125;
  }
  const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    std::fputs("console_text: no console: run it on a terminal\n", stderr);
    return 125;
  }
  ::SetConsoleOutputCP(850);
  ::SetConsoleCP(850);
  ::SetConsoleScreenBufferSize(console, COORD{columns, rows});
  CONSOLE_SCREEN_BUFFER_INFO shape{};
  ::GetConsoleScreenBufferInfo(console, &shape);
  const SHORT width = shape.dwSize.X;
  const SHORT height = shape.dwSize.Y;
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(width * height), COORD{0, 0}, &done);
  ::SetConsoleCursorPosition(console, COORD{0, 0});

  std::wstring commandLine = quoted(arguments[2]);
  for (int i = 3; i < count; ++i) commandLine += L" " + quoted(arguments[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    std::fprintf(stderr, "console_text: cannot start the program (error %lu)\n", ::GetLastError());
    return 125;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);

  ::GetConsoleScreenBufferInfo(console, &shape);
  std::string text;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
  for (SHORT row = 0; row <= shape.dwCursorPosition.Y && row < height; ++row) {
    SMALL_RECT region{0, row, static_cast<SHORT>(width - 1), row};
    ::ReadConsoleOutputW(console, cells.data(), COORD{width, 1}, COORD{0, 0}, &region);
    std::wstring line;
    for (const CHAR_INFO& cell : cells) {
      // The right half of a wide letter repeats it.
      if ((cell.Attributes & COMMON_LVB_TRAILING_BYTE) == 0) line += cell.Char.UnicodeChar;
    }
    line.erase(line.find_last_not_of(L' ') + 1);
    text += utf8(line) + "\n";
  }
  std::FILE* output = _wfopen(arguments[1], L"wb");
  if (output == nullptr) return 125;
  std::fwrite(text.data(), 1, text.size(), output);
  std::fclose(output);
  return static_cast<int>(status);
}
