#include "report/clock_text.h"

#include <cstdio>

namespace torvelin {
namespace {

std::string twoDigitFields(int first, int second, int third, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, first, second, third);
  return text;
}

}  // namespace

std::string currentDateText(platform::Clock& clock) {
  const platform::LocalTime now = clock.now();
  return twoDigitFields(now.month, now.day, now.year, "%02d-%02d-%04d");
}

std::string currentTimeText(platform::Clock& clock) {
  const platform::LocalTime now = clock.now();
  int seconds = now.second + (now.hundredths >= 50 ? 1 : 0);
  int minutes = now.minute + seconds / 60;
  int hours = now.hour + minutes / 60;
  return twoDigitFields(hours, minutes % 60, seconds % 60, "%02d:%02d:%02d");
}

}  // namespace torvelin
