#include "clock_windows.h"

#include <windows.h>

namespace torvelin::platform {

LocalTime WindowsClock::now() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
          local.wMilliseconds / 10};
}

}  // namespace torvelin::platform
