// The window under a real X server (run it under Xvfb): from nothing to the
// first frame shown, and one presented frame at twice the page's size.

#include <benchmark/benchmark.h>

#include <string>

#include "support/window_device_probe.h"
#include "vga/window_device.h"

namespace torvelin {
namespace {

ScreenModel pageWith(char fill) {
  ScreenModel screen;
  screen.setColour(7);
  for (int row = 1; row < 29; ++row) {
    screen.write(std::string(79, fill));
    screen.lineEnd();
  }
  return screen;
}

// Video started, window and renderer made, the first page drawn and
// presented, as torvelin-vga's first screen step does.
void firstFrame(benchmark::State& state) {
  const ScreenModel screen = pageWith('x');
  for (auto _ : state) {
    vga::WindowDevice window(nullptr, {1280, 960});
    window.show(screen, false, false);
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each frame differs from the one before, so each is rasterised, converted
// and presented at 2x.
void presentedFrameAtTwice(benchmark::State& state) {
  const ScreenModel first = pageWith('a');
  const ScreenModel second = pageWith('b');
  vga::WindowDevice window(nullptr, {1280, 960});
  bool flip = false;
  for (auto _ : state) {
    window.show(flip ? first : second, false, false);
    flip = !flip;
  }
  state.counters["scale"] = testing::WindowDeviceProbe::placement(window).scale;
}
BENCHMARK(presentedFrameAtTwice)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvelin

BENCHMARK_MAIN();
