// The address bar as a user meets it: the service process on a generated
// profile of 100,000 or 1,000,000 visits gets one omnibox_suggestions
// request per keystroke at a typing pace, while a second process keeps one
// core busy. Each keystroke's time runs from writing the request to reading
// the answer. The floor is a ping sent the same way right after each
// keystroke: the round trip and the wait for a processor that no request can
// avoid on a busy machine. Beside the wall times, the service's processor
// time and its time waiting in the run queue, from the kernel's per-task
// scheduler statistics.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "bench_profile.h"
#include "bench_stats.h"
#include "process.h"
#include "typing_keystrokes.h"

namespace history::bench {
namespace {

using ::bench::percentile;
using Clock = std::chrono::steady_clock;

// A child process spinning on one core until it is dropped.
class BusyCore {
 public:
  BusyCore() : pid_(::fork()) {
    if (pid_ == 0) {
      // Holding no copy of the service's pipes, so that closing them ends it.
      ::closefrom(3);
      volatile unsigned long spins = 0;
      for (;;) spins = spins + 1;
    }
  }
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;
  ~BusyCore() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// Nanoseconds the task has run and has waited to run, from
// /proc/<pid>/schedstat (zeros where the kernel does not keep them).
struct SchedTimes {
  double run_ms = 0;
  double wait_ms = 0;
};

SchedTimes sched_times(pid_t pid) {
  std::ifstream in(fmt::format("/proc/{}/schedstat", pid));
  double run_ns = 0;
  double wait_ns = 0;
  in >> run_ns >> wait_ns;
  return {run_ns / 1e6, wait_ns / 1e6};
}

std::string request(int id, std::string_view text) {
  const nlohmann::json line = {{"id", id}, {"cmd", "omnibox_suggestions"}, {"args", {{"query", text}}}};
  return line.dump() + "\n";
}

// Sends `line`, waits for its answer; the wall time in milliseconds, or a
// negative value when no answer came.
double round_trip(e2e::Process& service, const std::string& line) {
  const auto start = Clock::now();
  if (!service.write(line)) return -1;
  const auto answer = service.read_line();
  const std::chrono::duration<double, std::milli> took = Clock::now() - start;
  if (!answer || answer->find("\"ok\"") == std::string::npos) return -1;
  return took.count();
}

// Time between keystrokes: a fast typist's pace.
constexpr auto kPace = std::chrono::milliseconds(40);

void BM_TypingThroughService(benchmark::State& state) {
  const auto visits = static_cast<int>(state.range(0));
  std::filesystem::path dir;
  {
    // Generated (or found) once, then closed: the service is the only
    // connection while it is timed.
    BenchProfile profile(state, visits);
    if (!profile.ok()) return;
    dir = profile.dir();
    if (!std::getenv("ORVANTA_BENCH_PROFILE_DIR")) {
      state.SkipWithError("set ORVANTA_BENCH_PROFILE_DIR: the profile must outlive its generator");
      return;
    }
  }
  const char* binary = std::getenv("ORVANTA_SIDECAR");
  e2e::Process service(binary ? binary : e2e::service_binary(), {"--data-dir", dir.string()});
  if (!service.read_line()) {
    state.SkipWithError("no ready line");
    return;
  }
  const auto typed = keystrokes();
  // Warm the page cache and the service's statements as a user's earlier
  // typing would.
  int id = 0;
  for (const auto& text : typed) round_trip(service, request(++id, text));

  BusyCore busy;
  std::vector<double> wall_ms;
  std::vector<double> floor_ms;
  std::vector<double> run_ms;
  std::vector<double> queued_ms;
  std::vector<std::pair<double, std::string>> slowest;
  const std::string ping = "{\"id\":0,\"cmd\":\"ping\"}\n";
  for (auto _ : state) {
    for (const auto& text : typed) {
      std::this_thread::sleep_for(kPace);
      const SchedTimes before = sched_times(service.pid());
      const double took = round_trip(service, request(++id, text));
      const SchedTimes after = sched_times(service.pid());
      if (took < 0) {
        state.SkipWithError("no answer");
        return;
      }
      wall_ms.push_back(took);
      run_ms.push_back(after.run_ms - before.run_ms);
      queued_ms.push_back(after.wait_ms - before.wait_ms);
      slowest.emplace_back(took, fmt::format("\"{}\"={:.2f}/{:.2f}ms", text, run_ms.back(), took));
      std::this_thread::sleep_for(kPace);
      floor_ms.push_back(round_trip(service, ping));
    }
  }
  service.close_input();
  service.wait();
  state.counters["keystrokes"] = static_cast<double>(typed.size());
  state.counters["median_ms"] = percentile(wall_ms, 0.5);
  state.counters["p99_ms"] = percentile(wall_ms, 0.99);
  state.counters["max_ms"] = percentile(wall_ms, 1.0);
  state.counters["cpu_median_ms"] = percentile(run_ms, 0.5);
  state.counters["cpu_p99_ms"] = percentile(run_ms, 0.99);
  state.counters["cpu_max_ms"] = percentile(run_ms, 1.0);
  state.counters["queued_max_ms"] = percentile(queued_ms, 1.0);
  state.counters["floor_median_ms"] = percentile(floor_ms, 0.5);
  state.counters["floor_p99_ms"] = percentile(floor_ms, 0.99);
  state.counters["floor_max_ms"] = percentile(floor_ms, 1.0);
  std::ranges::sort(slowest, std::greater<>());
  std::string label = "slowest (cpu/wall):";
  for (std::size_t i = 0; i < std::min<std::size_t>(8, slowest.size()); ++i) label += " " + slowest[i].second;
  state.SetLabel(label);
}
BENCHMARK(BM_TypingThroughService)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace history::bench
