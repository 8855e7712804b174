// render_configuration_page next to ping, in English and in German: through
// the real executable (a round trip over the pipes, the way the shell asks)
// and through the dispatcher alone (CPU time of the command). Pings and
// renders alternate within one loop, so both see the same machine load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/core.h"
#include "app/dispatch.h"
#include "process.h"
#include "rpc/json.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* language_of(const benchmark::State& state) { return state.range(0) == 0 ? "en" : "de"; }

// A profile with a saved Ask AI provider, so the page shows its pills.
constexpr const char* kSetup[] = {
    R"({"id":1,"cmd":"save_configuration","args":{"ai_provider":"groq","ai_api_key":"gsk_benchmark_key","ai_model":"openai/gpt-oss-120b"}})",
};

void BM_RenderConfigurationPageVsPing(benchmark::State& state) {
  e2e::TempDir dir;
  e2e::Process p(e2e::service_binary(), {"--data-dir", dir.path().string()});
  p.read_line();
  for (const char* line : kSetup) {
    p.write(std::string(line) + "\n");
    p.read_line();
  }
  p.write(std::string(R"({"id":2,"cmd":"set_setting","args":{"key":"app_language","value":")") +
          language_of(state) + "\"}}\n");
  p.read_line();
  const std::string ping = "{\"id\":3,\"cmd\":\"ping\"}\n";
  const std::string render =
      "{\"id\":4,\"cmd\":\"render_configuration_page\",\"args\":{\"isDefaultBrowser\":false}}\n";
  double ping_total = 0, render_total = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    p.write(ping);
    if (!p.read_line()) state.SkipWithError("no answer to ping");
    const auto between = Clock::now();
    p.write(render);
    auto answer = p.read_line();
    const auto end = Clock::now();
    if (!answer) state.SkipWithError("no answer to render");
    bytes = answer ? answer->size() : 0;
    ping_total += std::chrono::duration<double, std::micro>(between - start).count();
    render_total += std::chrono::duration<double, std::micro>(end - between).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ping_us"] = ping_total / n;
  state.counters["render_us"] = render_total / n;
  state.counters["above_ping_us"] = (render_total - ping_total) / n;
  state.counters["answer_bytes"] = static_cast<double>(bytes);
  state.SetLabel(language_of(state));
}
BENCHMARK(BM_RenderConfigurationPageVsPing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The command alone, without pipes and JSON lines.
void Dispatch(benchmark::State& state, const char* command) {
  e2e::TempDir dir;
  auto core = app::Core::open(dir.path());
  if (!core) {
    state.SkipWithError(core.error().c_str());
    return;
  }
  if (!app::dispatch(**core, "set_setting", rpc::Value{{"key", "app_language"}, {"value", language_of(state)}})) {
    state.SkipWithError("cannot set the language");
  }
  const rpc::Value args = rpc::Value::object();
  for (auto _ : state) {
    auto r = app::dispatch(**core, command, args);
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(language_of(state));
}
void BM_DispatchRenderConfigurationPage(benchmark::State& s) { Dispatch(s, "render_configuration_page"); }
void BM_DispatchPing(benchmark::State& s) { Dispatch(s, "ping"); }
BENCHMARK(BM_DispatchPing)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DispatchRenderConfigurationPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
