// A report page made into an image: rasterised, encoded, both.

#include <benchmark/benchmark.h>

#include <string>

#include "vga/page_raster.h"
#include "vga/page_png.h"
#include "vocabulary/track_table.h"

namespace torvelin {
namespace {

// A full page of the report: 16 rows of the tracks between separators,
// header, prompt; the speeds vary as a real page's do, which is what the
// compression has to work with.
ScreenModel reportPage() {
  ScreenModel screen;
  screen.setColour(15);
  screen.write(std::string(79, '*'));
  screen.lineEnd();
  screen.setColour(14);
  screen.write("Best Player Lap Speeds as of 12-24-2026 01:22:28");
  screen.lineEnd();
  screen.setColour(7);
  screen.lineEnd();
  int speed = 1753291;
  for (const TrackEntry& track : trackTable()) {
    speed = (speed * 7919 + 104729) % 2000000;
    screen.write("Player One             " + std::string(track.displayName) + "  " + std::to_string(speed / 10000) +
                 "." + std::to_string(speed % 10000) + " mph");
    screen.lineEnd();
  }
  screen.setColour(15);
  screen.write(std::string(79, '-'));
  screen.lineEnd();
  screen.write("Press <enter> to continue...");
  return screen;
}

void rasterise(benchmark::State& state) {
  const ScreenModel screen = reportPage();
  PagePixels page;
  for (auto _ : state) {
    rasterisePage(screen, page);
    benchmark::DoNotOptimize(page.indices.data());
  }
}
BENCHMARK(rasterise);

void encode(benchmark::State& state) {
  const PagePixels page = rasterisePage(reportPage());
  for (auto _ : state) benchmark::DoNotOptimize(vga::encodePagePng(page));
}
BENCHMARK(encode);

void rasteriseAndEncode(benchmark::State& state) {
  const ScreenModel screen = reportPage();
  PagePixels page;
  for (auto _ : state) {
    rasterisePage(screen, page);
    benchmark::DoNotOptimize(vga::encodePagePng(page));
  }
}
BENCHMARK(rasteriseAndEncode);

}  // namespace
}  // namespace torvelin

BENCHMARK_MAIN();
