// Whole-process runs of the bridge: a burst of messages against an endpoint
// that answers each after a random 0 to 50 ms delay. The time of a run is
// from spawning the executable to its exit; max_delay_ms is the largest
// delay the endpoint chose in that run, the floor for any run's time.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "stress_run.h"

namespace mcp_bridge::e2e {
namespace {

void BM_BridgeBurst(benchmark::State& state) {
  const int messages = static_cast<int>(state.range(0));
  uint32_t seed = 1;
  int64_t largest_delay = 0;
  int64_t answered = 0;
  for (auto _ : state) {
    const StressRun run = run_stress(messages, seed++);
    if (run.bridge.exit_status != 0) {
      state.SkipWithError("bridge did not exit with status 0");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(run.elapsed).count());
    largest_delay = std::max<int64_t>(largest_delay, run.max_delay.count());
    answered += static_cast<int64_t>(run.bridge.out_lines().size());
  }
  state.counters["max_delay_ms"] = static_cast<double>(largest_delay);
  state.counters["replies_per_run"] =
      benchmark::Counter(static_cast<double>(answered), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(answered);
}
BENCHMARK(BM_BridgeBurst)
    ->Arg(1)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace mcp_bridge::e2e

BENCHMARK_MAIN();
