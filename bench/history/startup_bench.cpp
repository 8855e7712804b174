// Start-up to core-ready on an existing 100,000-visit profile, next to the
// spine benchmarks' floor program (opens the same file the same way, prints
// one line), taking turns start by start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_profile.h"
#include "process.h"

namespace history::bench {
namespace {

using Clock = std::chrono::steady_clock;

double start_once(const std::filesystem::path& binary, const std::vector<std::string>& args, bool& ok) {
  const auto start = Clock::now();
  e2e::Process p(binary, args);
  ok = p.read_line().has_value() && ok;
  const std::chrono::duration<double, std::milli> took = Clock::now() - start;
  p.close_input();
  p.wait();
  return took.count();
}

void BM_StartupLargeProfileVsFloor(benchmark::State& state) {
  // The generator's connection stays open, idle, as another reader would.
  BenchProfile profile(state);
  if (!profile.ok()) return;
  const auto dir = profile.dir();
  const auto floor = std::filesystem::path(ORVANTA_BINARY_DIR) / "bench" / "spine" / "startup_floor";
  std::vector<double> service_ms;
  std::vector<double> floor_ms;
  bool ok = true;
  int n = 0;
  for (auto _ : state) {
    const bool service_first = n++ % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == service_first) {
        service_ms.push_back(start_once(e2e::service_binary(), {"--data-dir", dir.string()}, ok));
      } else {
        floor_ms.push_back(start_once(floor, {dir.string()}, ok));
      }
    }
  }
  if (!ok) state.SkipWithError("no ready line");
  auto median = [](std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
  };
  auto low = [](std::vector<double> v) { return *std::ranges::min_element(v); };
  state.counters["service_median_ms"] = median(service_ms);
  state.counters["floor_median_ms"] = median(floor_ms);
  state.counters["service_min_ms"] = low(service_ms);
  state.counters["floor_min_ms"] = low(floor_ms);
  state.counters["ratio_median"] = median(service_ms) / median(floor_ms);
}
BENCHMARK(BM_StartupLargeProfileVsFloor)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace history::bench
