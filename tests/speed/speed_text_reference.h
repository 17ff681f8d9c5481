#pragma once
// The printed form of a single, step by step as it is defined: 16
// significant digits rounded to nearest, then 7 rounded half up, then the
// plain or exponent layout. Slow, and plain on purpose.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace torvelin::reference {

// `digits` holds 16 significant digits d1..d16 of 0.d1d2... * 10^p.
inline std::string layoutSixteenDigits(bool negative, std::string digits, int p) {
  // Half up at the 8th digit, carrying as far as needed.
  const bool up = digits[7] >= '5';
  digits.resize(7);
  if (up) {
    std::size_t i = 7;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1000000";
      ++p;
    } else {
      ++digits[i - 1];
    }
  }
  while (digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string body;
  if (p <= 7 && p - n >= -7) {
    if (p <= 0) {
      body = ".";
      body.append(static_cast<std::size_t>(-p), '0');
      body += digits;
    } else if (p < n) {
      body = digits.substr(0, static_cast<std::size_t>(p)) + "." + digits.substr(static_cast<std::size_t>(p));
    } else {
      body = digits + std::string(static_cast<std::size_t>(p - n), '0');
    }
  } else {
    body = digits.substr(0, 1);
    if (n > 1) {
      body += '.';
      body += digits.substr(1);
    }
    const int shown = p - 1;
    const std::string size = std::to_string(std::abs(shown));
    body += 'E';
    body += shown >= 0 ? '+' : '-';
    if (size.size() < 2) body += '0';
    body += size;
  }
  std::string text(1, negative ? '-' : ' ');
  text += body;
  text += ' ';
  return text;
}

// The 16-digit step done by the C library's "%.15e", which rounds the exact
// binary value correctly.
inline std::string printfSpeedText(float value) {
  if (value == 0.0f) return " 0 ";
  char text[40];
  std::snprintf(text, sizeof text, "%.15e", std::fabs(static_cast<double>(value)));
  // text is d.ddddddddddddddde+XX
  std::string digits(1, text[0]);
  digits.append(text + 2, 15);
  const int exponent = std::atoi(text + 18);
  return layoutSixteenDigits(std::signbit(value), digits, exponent + 1);
}

}  // namespace torvelin::reference
