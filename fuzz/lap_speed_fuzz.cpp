// The text-to-number conversion, the lap speed and the speed text on arbitrary
// texts. The printed digits are checked against the exact decimal expansion
// of the value, rounded half up to seven significant digits.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "vocabulary/run_failure.h"
#include "vocabulary/track_table.h"
#include "speed/lap_speed.h"
#include "speed/speed_text.h"
#include "speed/text_to_number.h"

namespace {

using namespace torvelin;

[[noreturn]] void finding(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "lap speed fuzz: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Significant digits (no leading or trailing zeros) and the exponent of the
// first of them: 0.d1d2... * 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
  bool operator==(const Decimal&) const = default;
};

Decimal normalised(std::string digits, int exponent) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  exponent -= static_cast<int>(first);
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  return {digits, exponent};
}

// The exact value of a nonzero finite single, rounded half up to seven
// significant digits. 150 digits hold any single's expansion exactly.
Decimal roundedSevenDigits(float value) {
  char text[256];
  std::snprintf(text, sizeof text, "%.150e", static_cast<double>(std::fabs(value)));
  std::string digits;
  digits += text[0];
  const char* exponentMark = std::strchr(text, 'e');
  digits.append(text + 2, static_cast<std::size_t>(exponentMark - (text + 2)));
  int exponent = std::atoi(exponentMark + 1) + 1;
  std::string kept = digits.substr(0, 7);
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++exponent;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  return normalised(kept, exponent);
}

// The digits a speed text shows: " 180.0893 ", "-1.5E-07 ", " .5 ".
Decimal shownDigits(std::string_view text) {
  if (text.size() < 3 || (text.front() != ' ' && text.front() != '-') || text.back() != ' ')
    finding("speed text framing", text);
  std::string_view body = text.substr(1, text.size() - 2);
  int exponent = 0;
  if (const std::size_t mark = body.find('E'); mark != std::string_view::npos) {
    const std::string_view power = body.substr(mark + 1);
    if (power.size() != 3 || (power[0] != '+' && power[0] != '-')) finding("exponent form", text);
    exponent = std::atoi(std::string(power).c_str());
    body = body.substr(0, mark);
  }
  const std::size_t point = body.find('.');
  std::string digits;
  for (char c : body) {
    if (c == '.') continue;
    if (c < '0' || c > '9') finding("speed text character", text);
    digits += c;
  }
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant != std::string::npos && digits.size() - firstSignificant > 7)
    finding("more than seven significant digits", text);
  const int beforePoint = static_cast<int>(point == std::string_view::npos ? digits.size() : point);
  return normalised(digits, beforePoint + exponent);
}

void checkSpeedText(float value) {
  const std::string text = speedText(value);
  if (value == 0.0f) {
    if (text != " 0 ") finding("zero", text);
    return;
  }
  if ((text.front() == '-') != std::signbit(value)) finding("sign", text);
  if (shownDigits(text) != roundedSevenDigits(value)) finding("digits", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  try {
    const double number = textToNumber(text);
    if (!std::isfinite(number)) finding("conversion gave no finite number", text);
  } catch (const RunFailure& failure) {
    if (failure.message() != message::overflow && failure.message() != message::typeMismatch)
      finding("conversion failure", failure.message());
  }

  const TrackEntry& track = trackTable()[size % trackCount];
  try {
    const float speed = lapSpeed(track, text);
    if (!std::isfinite(speed)) finding("speed not finite", text);
    checkSpeedText(speed);
  } catch (const RunFailure& failure) {
    if (failure.message() != message::overflow && failure.message() != message::divisionByZero &&
        failure.message() != message::typeMismatch)
      finding("lap speed failure", failure.message());
  }

  // Every single, subnormals included, as a bit pattern.
  if (size >= 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    const float value = std::bit_cast<float>(bits);
    if (std::isfinite(value)) checkSpeedText(value);
  }
  return 0;
}
