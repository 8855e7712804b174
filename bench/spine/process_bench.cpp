// Whole-process benchmarks of the service next to floor programs that do only
// the unavoidable part of the same work: start-up to core-ready, ping round
// trips and streams, and the resident memory of an idle service.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>

#include "process.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path floor_binary(const char* name) {
  return std::filesystem::path(ORVANTA_BINARY_DIR) / "bench" / "spine" / name;
}

// Time from spawn to the first output line, on a new or an existing profile.
void startup(benchmark::State& state, bool service, bool existing) {
  e2e::TempDir dir;
  const auto binary = service ? e2e::service_binary() : floor_binary("startup_floor");
  const auto args = [&] {
    return service ? std::vector<std::string>{"--data-dir", dir.path().string()}
                   : std::vector<std::string>{dir.path().string()};
  };
  if (existing) {
    // Create the profile once with the service itself, so both open a real one.
    e2e::Process p(e2e::service_binary(), {"--data-dir", dir.path().string()});
    p.read_line();
    p.close_input();
    p.wait();
  }
  for (auto _ : state) {
    if (!existing) std::filesystem::remove_all(dir.path() / "orvanta.db");
    const auto start = Clock::now();
    e2e::Process p(binary, args());
    if (!p.read_line()) state.SkipWithError("no ready line");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    p.close_input();
    p.wait();
  }
}

void BM_StartupNewProfile(benchmark::State& s) { startup(s, true, false); }
void BM_StartupNewProfileFloor(benchmark::State& s) { startup(s, false, false); }
void BM_StartupExistingProfile(benchmark::State& s) { startup(s, true, true); }
void BM_StartupExistingProfileFloor(benchmark::State& s) { startup(s, false, true); }
BENCHMARK(BM_StartupNewProfile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_StartupNewProfileFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_StartupExistingProfile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_StartupExistingProfileFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

std::unique_ptr<e2e::Process> start(bool service, const e2e::TempDir& dir) {
  auto p = service ? std::make_unique<e2e::Process>(e2e::service_binary(),
                                                     std::vector<std::string>{"--data-dir", dir.path().string()})
                   : std::make_unique<e2e::Process>(floor_binary("ping_floor"), std::vector<std::string>{});
  p->read_line();
  return p;
}

// One request in flight: write a line, wait for its answer.
void ping_round_trip(benchmark::State& state, bool service) {
  e2e::TempDir dir;
  auto p = start(service, dir);
  const std::string line = "{\"id\":1,\"cmd\":\"ping\"}\n";
  for (auto _ : state) {
    p->write(line);
    if (!p->read_line()) state.SkipWithError("no answer");
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_PingRoundTrip(benchmark::State& s) { ping_round_trip(s, true); }
void BM_PingRoundTripFloor(benchmark::State& s) { ping_round_trip(s, false); }
BENCHMARK(BM_PingRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PingRoundTripFloor)->Unit(benchmark::kMicrosecond);

// 100,000 lines streamed while the answers are read.
void ping_stream(benchmark::State& state, bool service) {
  constexpr int kLines = 100000;
  std::string batch;
  for (int i = 0; i < kLines; ++i) batch += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"ping\"}\n";
  e2e::TempDir dir;
  for (auto _ : state) {
    auto p = start(service, dir);
    std::thread writer([&] {
      p->write(batch);
      p->close_input();
    });
    int answers = 0;
    while (answers < kLines && p->read_line()) ++answers;
    writer.join();
    if (answers != kLines) state.SkipWithError("answers missing");
    p->wait();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
void BM_PingStream(benchmark::State& s) { ping_stream(s, true); }
void BM_PingStreamFloor(benchmark::State& s) { ping_stream(s, false); }
BENCHMARK(BM_PingStream)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PingStreamFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

long resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
  }
  return -1;
}

// Resident memory of a service that has opened a new profile and waits.
void BM_IdleResidentMemory(benchmark::State& state) {
  long kib = 0;
  for (auto _ : state) {
    e2e::TempDir dir;
    e2e::Process p(e2e::service_binary(), {"--data-dir", dir.path().string()});
    p.read_line();
    p.write("{\"id\":1,\"cmd\":\"ping\"}\n");
    p.read_line();
    kib = resident_kib(p.pid());
    p.close_input();
    p.wait();
  }
  state.counters["rss_MiB"] = static_cast<double>(kib) / 1024.0;
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
