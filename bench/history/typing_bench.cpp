// omnibox_suggestions while typing, one request per keystroke with no pause,
// on generated profiles of 100,000 and 1,000,000 visits (5,000 bookmarks
// each), with the keystrokes of typing_keystrokes.h. Reports the median, 99th
// percentile and largest time per keystroke (wall clock and thread CPU time)
// and prints the ten slowest by the clock, each with its voluntary and
// involuntary context switches and its minor and major page faults (what the
// thread waited for), through the indexes and by the plain statements.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "bench_profile.h"
#include "bench_stats.h"
#include "history/suggestions.h"
#include "typing_keystrokes.h"

namespace history::bench {
namespace {

using ::bench::percentile;
using ::bench::thread_cpu_ms;

void run_typing(benchmark::State& state, SearchPlan plan) {
  BenchProfile profile(state, static_cast<int>(state.range(0)));
  if (!profile.ok()) return;
  const auto typed = keystrokes();
  std::vector<double> wall_ms;
  std::vector<double> cpu_ms;
  // Wall time, "text"=cpu/wall v<voluntary> i<involuntary switches> f<minor>/<major faults>
  std::vector<std::pair<double, std::string>> slowest;
  for (auto _ : state) {
    for (const auto& text : typed) {
      rusage before{};
      getrusage(RUSAGE_THREAD, &before);
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = thread_cpu_ms();
      auto got = query_omnibox_suggestions(profile.db(), text, plan);
      cpu_ms.push_back(thread_cpu_ms() - cpu_start);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      if (!got) state.SkipWithError(got.error().c_str());
      benchmark::DoNotOptimize(got);
      wall_ms.push_back(took.count());
      rusage after{};
      getrusage(RUSAGE_THREAD, &after);
      slowest.emplace_back(took.count(),
                           fmt::format("\"{}\"={:.2f}/{:.2f}ms v{} i{} f{}/{}", text, cpu_ms.back(), took.count(),
                                       after.ru_nvcsw - before.ru_nvcsw, after.ru_nivcsw - before.ru_nivcsw,
                                       after.ru_minflt - before.ru_minflt, after.ru_majflt - before.ru_majflt));
    }
  }
  state.counters["keystrokes"] = static_cast<double>(typed.size());
  state.counters["median_ms"] = percentile(wall_ms, 0.5);
  state.counters["p99_ms"] = percentile(wall_ms, 0.99);
  state.counters["max_ms"] = percentile(wall_ms, 1.0);
  state.counters["cpu_median_ms"] = percentile(cpu_ms, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu_ms, 0.99);
  state.counters["cpu_max_ms"] = percentile(cpu_ms, 1.0);
  std::ranges::sort(slowest, std::greater<>());
  std::string label = "slowest by the clock (cpu/wall):";
  for (std::size_t i = 0; i < std::min<std::size_t>(10, slowest.size()); ++i) label += " " + slowest[i].second;
  state.SetLabel(label);
}

void BM_Typing(benchmark::State& state) { run_typing(state, SearchPlan::kFastest); }
void BM_TypingPlainStatements(benchmark::State& state) { run_typing(state, SearchPlan::kPlainScan); }

BENCHMARK(BM_Typing)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingPlainStatements)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pasted text of 1 MiB: the cost of reading it once, not of comparing it
// with every row.
void BM_MebibyteQuery(benchmark::State& state) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  const std::string query(1 << 20, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(query_omnibox_suggestions(profile.db(), query));
}
BENCHMARK(BM_MebibyteQuery)->Unit(benchmark::kMillisecond);

// The file sizes of a profile, with its suggestion indexes and (the floor)
// the same profile without them, both compacted.
void BM_ProfileSize(benchmark::State& state) {
  BenchProfile profile(state, static_cast<int>(state.range(0)));
  if (!profile.ok()) return;
  auto floor = profile.floor_copy();
  if (!floor) {
    state.SkipWithError(floor.error().c_str());
    return;
  }
  const auto compacted = profile.dir() / "no-index" / "with-index.db";
  std::filesystem::remove(compacted);
  if (auto ok = profile.db().exec("VACUUM INTO '" + compacted.string() + "'"); !ok) {
    state.SkipWithError(ok.error().c_str());
    return;
  }
  for (auto _ : state) {
  }
  const double mib = 1024.0 * 1024.0;
  const double with_index = static_cast<double>(std::filesystem::file_size(compacted)) / mib;
  const double without = static_cast<double>(std::filesystem::file_size(*floor)) / mib;
  std::filesystem::remove(compacted);
  state.counters["file_MiB"] = with_index;
  state.counters["no_index_MiB"] = without;
  state.counters["ratio"] = with_index / without;
}
BENCHMARK(BM_ProfileSize)->Arg(100'000)->Arg(1'000'000)->Iterations(1);

}  // namespace
}  // namespace history::bench
