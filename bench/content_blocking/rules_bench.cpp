// Building and writing the rule list (what content_block_rules answers) as
// the allowlist grows, in total bytes of hosts, either as one long entry or
// as many short ones. Every rule carries the whole list, so the answer is
// about 66 times the list; the cost must grow in proportion (the fitted
// complexity is printed as "BigO"), next to the floor of copying that many
// bytes into one buffer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/wire_records.h"
#include "content_blocking/rules.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace {

content_blocking::RuleSettings settings_with(std::vector<std::string> allowlist) {
  content_blocking::RuleSettings settings;
  settings.allowlist = std::move(allowlist);
  settings.fingerprint_blocking = true;
  return settings;
}

void run(benchmark::State& state, const content_blocking::RuleSettings& settings) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    rpc::Json rules = rpc::Json::array();
    for (const auto& rule : content_blocking::build_rules(settings)) rules.push_back(app::wire::to_json(rule));
    std::string out;
    if (!rpc::append_json(out, rules)) state.SkipWithError("not written");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_RulesOneLongHost(benchmark::State& state) {
  run(state, settings_with({std::string(static_cast<std::size_t>(state.range(0)), 'x')}));
}

void BM_RulesManyHosts(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0)) / 16;
  std::vector<std::string> hosts;
  for (std::size_t i = 0; i < count; ++i) hosts.push_back("site" + std::to_string(100000 + i) + ".example");
  run(state, settings_with(std::move(hosts)));
}

// The floor: the same number of bytes copied, 66 times over, into one buffer.
void BM_FloorCopy(benchmark::State& state) {
  const std::string list(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    std::string out;
    for (int i = 0; i < 66; ++i) out += list;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_RulesOneLongHost)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulesManyHosts)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCopy)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
