// Every positive finite single against the step-by-step printed form. Takes
// minutes, so it is disabled; run it with
//   speed_tests --gtest_also_run_disabled_tests --gtest_filter='*AllPositiveFiniteSingles'

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "speed/speed_text.h"
#include "speed/speed_text_reference.h"

namespace torvelin {
namespace {

TEST(SpeedTextExhaustive, DISABLED_AllPositiveFiniteSingles) {
  constexpr std::uint32_t first = 1;               // the smallest subnormal
  constexpr std::uint32_t last = 0x7f7fffffu;      // the largest finite single
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex reportLock;
  std::ostringstream report;

  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      std::uint64_t count = 0;
      for (std::uint64_t bits = first + w; bits <= last; bits += workers) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const std::string got = speedText(value);
        const std::string expected = reference::printfSpeedText(value);
        ++count;
        if (got != expected && mismatches.fetch_add(1) < 10) {
          char shown[32];
          std::snprintf(shown, sizeof shown, "%a", static_cast<double>(value));
          const std::lock_guard<std::mutex> lock(reportLock);
          report << shown << ": \"" << got << "\", expected \"" << expected << "\"\n";
        }
      }
      checked += count;
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(std::uint64_t{last - first + 1}, checked.load());
  EXPECT_EQ(0u, mismatches.load()) << report.str();
}

}  // namespace
}  // namespace torvelin
