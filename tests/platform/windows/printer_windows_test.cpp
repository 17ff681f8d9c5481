// The printer echo's spooler where no printer can be opened: the failure is
// the one the POSIX spooler gives when lpr cannot start. A machine with a
// default printer would get a real document, so the test stops there.

#include "printer_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

bool hasDefaultPrinter() {
  const HMODULE spooler = ::LoadLibraryW(L"winspool.drv");
  if (spooler == nullptr) return false;
  using GetDefault = BOOL(WINAPI*)(LPWSTR, LPDWORD);
  const auto getDefault =
      reinterpret_cast<GetDefault>(reinterpret_cast<void (*)()>(::GetProcAddress(spooler, "GetDefaultPrinterW")));
  DWORD length = 0;
  if (getDefault != nullptr) getDefault(nullptr, &length);
  return length != 0;
}

std::optional<ErrorKind> kindOfFailedPrint(WindowsSpoolerPrinter& printer, std::string_view text) {
  try {
    printer.print(text);
  } catch (const SystemError& failure) {
    return failure.kind();
  }
  return std::nullopt;
}

TEST(WindowsSpoolerPrinter, WithoutAPrinterEveryPrintIsADeviceFault) {
  if (hasDefaultPrinter()) GTEST_SKIP() << "this machine has a default printer, which would print";
  WindowsSpoolerPrinter printer;
  EXPECT_EQ(ErrorKind::deviceFault, kindOfFailedPrint(printer, {}));  // as echo is switched on
  EXPECT_EQ(ErrorKind::deviceFault, kindOfFailedPrint(printer, "Best Player Lap Speeds\r\n"));
}

}  // namespace
}  // namespace torvelin::platform
