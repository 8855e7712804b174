// omnibox_suggestions while typing on a 100,000-visit, 5,000-bookmark
// profile: for 20 realistic hosts and words every prefix from one character
// to the whole word, one request per keystroke, plus typos that match
// nothing. Reports the median and 99th percentile per keystroke (wall clock
// and thread CPU time), through the trigram index and by the plain scan.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "bench_profile.h"
#include "history/suggestions.h"

namespace history::bench {
namespace {

std::vector<std::string> keystrokes() {
  std::vector<std::string> typed;
  for (const auto& w : typed_words()) {
    for (std::size_t n = 1; n <= w.size(); ++n) typed.push_back(w.substr(0, n));
  }
  for (const auto& w : typo_words()) typed.push_back(w);
  return typed;
}

// CPU time of this thread, which other processes on a busy machine do not
// inflate (page reads from the OS cache count, as system time).
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  std::ranges::sort(v);
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void run_typing(benchmark::State& state, SearchPlan plan, bool large_cache = false) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  // SQLite's default page cache (2 MiB) holds little of a 60 MB profile, so
  // each candidate row fetched costs a read from the OS cache; a larger
  // cache is the connection setting proposed for the service.
  if (large_cache && !profile.db().exec("PRAGMA cache_size = -65536")) state.SkipWithError("cache_size");
  const auto typed = keystrokes();
  std::vector<double> typo_ms;
  std::vector<double> all_ms;
  std::vector<double> cpu_ms;
  std::vector<std::pair<double, std::string>> slowest;
  for (auto _ : state) {
    for (const auto& text : typed) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = thread_cpu_ms();
      auto got = query_omnibox_suggestions(profile.db(), text, plan);
      cpu_ms.push_back(thread_cpu_ms() - cpu_start);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      if (!got) state.SkipWithError(got.error().c_str());
      benchmark::DoNotOptimize(got);
      all_ms.push_back(took.count());
      slowest.emplace_back(took.count(), text);
      if (std::ranges::find(typo_words(), text) != typo_words().end()) typo_ms.push_back(took.count());
    }
  }
  state.counters["keystrokes"] = static_cast<double>(all_ms.size());
  state.counters["median_ms"] = percentile(all_ms, 0.5);
  state.counters["p99_ms"] = percentile(all_ms, 0.99);
  state.counters["max_ms"] = percentile(all_ms, 1.0);
  state.counters["cpu_median_ms"] = percentile(cpu_ms, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu_ms, 0.99);
  state.counters["typo_median_ms"] = percentile(typo_ms, 0.5);
  // The slowest keystrokes, to see what the tail is made of.
  std::ranges::sort(slowest, std::greater<>());
  std::string label;
  for (std::size_t i = 0; i < std::min<std::size_t>(5, slowest.size()); ++i) {
    label += fmt::format("{}={:.1f}ms ", slowest[i].second, slowest[i].first);
  }
  state.SetLabel(label);
}

void BM_TypingIndexed(benchmark::State& state) { run_typing(state, SearchPlan::kFastest); }
void BM_TypingPlainScan(benchmark::State& state) { run_typing(state, SearchPlan::kPlainScan); }
void BM_TypingIndexedLargeCache(benchmark::State& state) { run_typing(state, SearchPlan::kFastest, true); }

BENCHMARK(BM_TypingIndexed)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingIndexedLargeCache)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingPlainScan)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace history::bench

namespace history::bench {
namespace {

// One typo that matches nothing, repeated: the fixed cost of a request.
void BM_TypoRequest(benchmark::State& state) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  for (auto _ : state) benchmark::DoNotOptimize(query_omnibox_suggestions(profile.db(), "githbu"));
}
BENCHMARK(BM_TypoRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace history::bench
