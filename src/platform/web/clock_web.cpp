#include "clock_web.h"

#include <emscripten.h>

#include <array>

namespace torvelin::platform {
namespace {

// Year, month, day, hour, minute, second, hundredths of one Date.
EM_JS(void, readLocalTime, (int* parts), {
  const now = new Date();
  const values = [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(),
                  now.getSeconds(), Math.floor(now.getMilliseconds() / 10)];
  for (let i = 0; i < values.length; i++) HEAP32[(parts >> 2) + i] = values[i];
});

}  // namespace

LocalTime BrowserClock::now() {
  std::array<int, 7> parts{};
  readLocalTime(parts.data());
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
}

}  // namespace torvelin::platform
