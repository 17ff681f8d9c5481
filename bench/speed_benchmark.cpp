// The conversion and the printed form against the C and C++ library routes.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "speed/speed_text.h"
#include "speed/speed_text_reference.h"
#include "speed/text_to_number.h"

namespace torvelin {
namespace {

constexpr std::size_t sampleCount = 256;

// Lap times in thousandths of a second, 15,000 to 60,000, in four spellings.
enum class Spelling { integer, oneDecimal, sevenDecimals, eighteenDigitsWithExponent };

std::vector<std::string> lapTimeTexts(Spelling spelling) {
  std::mt19937_64 random(42);
  std::vector<std::string> texts;
  const auto digits = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (std::size_t i = 0; i < sampleCount; ++i) {
    const std::string whole = std::to_string(15000 + random() % 45000);
    switch (spelling) {
      case Spelling::integer: texts.push_back(whole); break;
      case Spelling::oneDecimal: texts.push_back(whole + "." + digits(1)); break;
      case Spelling::sevenDecimals: texts.push_back(whole + "." + digits(7)); break;
      case Spelling::eighteenDigitsWithExponent:
        texts.push_back(whole.substr(0, 1) + "." + whole.substr(1) + digits(13) + "E4");
        break;
    }
  }
  return texts;
}

template <typename Convert>
void convertAll(benchmark::State& state, Spelling spelling, Convert convert) {
  const std::vector<std::string> texts = lapTimeTexts(spelling);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert(texts[i]));
    i = (i + 1) % sampleCount;
  }
}

void textToNumberBench(benchmark::State& state) {
  convertAll(state, static_cast<Spelling>(state.range(0)), [](const std::string& text) {
    return textToNumber(text);
  });
}

void strtodBench(benchmark::State& state) {
  convertAll(state, static_cast<Spelling>(state.range(0)), [](const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
  });
}

void fromCharsBench(benchmark::State& state) {
  convertAll(state, static_cast<Spelling>(state.range(0)), [](const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  });
}

void nameSpellings(benchmark::internal::Benchmark* bench) {
  bench->ArgName("spelling");  // 0 integer, 1 one decimal, 7 decimals, 18 digits with exponent
  for (int spelling = 0; spelling < 4; ++spelling) bench->Arg(spelling);
}

BENCHMARK(textToNumberBench)->Name("textToNumber")->Apply(nameSpellings);
BENCHMARK(strtodBench)->Name("strtod")->Apply(nameSpellings);
BENCHMARK(fromCharsBench)->Name("from_chars")->Apply(nameSpellings);

// Typical lap speeds, 90 to 210 mph, as singles.
std::vector<float> lapSpeeds() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> speeds(90.0f, 210.0f);
  std::vector<float> values;
  for (std::size_t i = 0; i < sampleCount; ++i) values.push_back(speeds(random));
  return values;
}

template <typename Print>
void printAll(benchmark::State& state, Print print) {
  const std::vector<float> values = lapSpeeds();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(print(values[i]));
    i = (i + 1) % sampleCount;
  }
}

void speedTextBench(benchmark::State& state) { printAll(state, speedText); }

void snprintfRouteBench(benchmark::State& state) { printAll(state, reference::printfSpeedText); }

// to_chars gives the 16 digits; the rounding to 7 and the layout follow.
void toCharsRouteBench(benchmark::State& state) {
  printAll(state, [](float value) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(value)),
                                   std::chars_format::scientific, 15);
    std::string digits(1, text[0]);
    digits.append(text + 2, 15);
    int exponent = 0;
    std::from_chars(text + 18, end.ptr, exponent);
    return reference::layoutSixteenDigits(std::signbit(value), digits, exponent + 1);
  });
}

// to_chars alone, without the rounding and layout after it.
void toCharsOnlyBench(benchmark::State& state) {
  printAll(state, [](float value) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                   std::chars_format::scientific, 15);
    return end.ptr - text;
  });
}

BENCHMARK(speedTextBench)->Name("speedText");
BENCHMARK(snprintfRouteBench)->Name("snprintf_%.15e_route");
BENCHMARK(toCharsRouteBench)->Name("to_chars_scientific_15_route");
BENCHMARK(toCharsOnlyBench)->Name("to_chars_scientific_15_only");

}  // namespace
}  // namespace torvelin

BENCHMARK_MAIN();
