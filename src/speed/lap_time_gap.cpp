#include "speed/lap_time_gap.h"

#include <bit>
#include <cstdint>

#include "speed/speed_change.h"

namespace torvelin {
namespace {

// The decimal digits of a natural number, most significant first, times a
// small factor.
void multiply(std::string& digits, int factor) {
  int carry = 0;
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    const int product = (*at - '0') * factor + carry;
    *at = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  while (carry > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
}

void addOne(std::string& digits) {
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    if (*at != '9') {
      ++*at;
      return;
    }
    *at = '0';
  }
  digits.insert(digits.begin(), '1');
}

// "0.5" as the whole thousandths and the first digit after them.
struct Thousandths {
  bool negative;
  std::string whole;  // no sign, at least one digit
  bool roundsUp;      // the fraction is a half or more
};

Thousandths splitChange(const std::string& change) {
  Thousandths split{change.front() == '-', {}, false};
  const std::string magnitude = change.substr(1);
  const std::size_t point = magnitude.find('.');
  split.whole.assign(magnitude, 0, point);
  if (split.whole.empty()) split.whole.push_back('0');
  split.roundsUp = point != std::string::npos && point + 1 < magnitude.size() && magnitude[point + 1] >= '5';
  return split;
}

}  // namespace

std::string exactDecimal(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  // value = mantissa * 2^exponent
  const std::uint32_t mantissa = biased == 0 ? fraction : fraction | 0x800000u;
  const int exponent = biased == 0 ? -149 : biased - 150;
  if (mantissa == 0) return "0";
  std::string digits = std::to_string(mantissa);
  std::string text;
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) multiply(digits, 2);
    text = digits;
  } else {
    // m * 2^-k = m * 5^k / 10^k
    const auto places = static_cast<std::size_t>(-exponent);
    for (std::size_t i = 0; i < places; ++i) multiply(digits, 5);
    if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
    text = digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return negative ? "-" + text : text;
}

std::string lapTimeGapSeconds(float fastestLapTime, float lapTime) {
  Thousandths gap = splitChange(speedChange(exactDecimal(fastestLapTime), exactDecimal(lapTime)));
  if (gap.roundsUp) addOne(gap.whole);
  if (gap.whole.size() < 4) gap.whole.insert(0, 4 - gap.whole.size(), '0');
  const std::size_t point = gap.whole.size() - 3;
  const bool zero = gap.whole.find_first_not_of('0') == std::string::npos;
  std::string seconds(1, gap.negative && !zero ? '-' : '+');
  seconds.append(gap.whole, 0, point);
  seconds.push_back('.');
  seconds.append(gap.whole, point);
  return seconds;
}

}  // namespace torvelin
