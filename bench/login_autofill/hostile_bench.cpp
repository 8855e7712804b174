// Fill and probe-result decoding on the inputs a hostile page can send (and
// plant through a save offer the user accepts), at growing sizes, next to a
// floor: reading the same number of bytes once. Each time should grow in
// step with its input; compare bytes_per_second across the sizes of a row.
//
//   FillLongLabel/N    one stored label of N bytes of distinct words, against
//                      a form field with the same label
//   FillPeriodic/N     a stored label "a…ab" of N/2 bytes against a form
//                      field labelled "a…a" of N bytes
//   FillManyFields/N   N stored fields against N form fields (N = 3,000 is
//                      about 0.2 MiB of form)
//   ProbeResult/N      a probe result of N fields and one member repeated
//                      11.6 times N (N = 7,500 is about 1.1 MiB)
//   CopyFloor/N        summing N bytes
//
// The fill rows include reading the form fields from their JSON text, as
// the command does.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <numeric>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "login_autofill/fill.h"
#include "login_autofill/form_field.h"
#include "login_autofill/login_event.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "rpc/json_writer.h"

namespace {

using bench::fastest;

rpc::Json form_field_json(std::string_view id, std::string_view label) {
  rpc::Json f = rpc::Json::object();
  f["id"] = id;
  f["name"] = "";
  f["type"] = "text";
  f["autocomplete"] = "";
  f["label"] = label;
  return f;
}

std::string to_text(const rpc::Json& json) {
  std::string text;
  (void)rpc::append_json(text, json);
  return text;
}

void run_fill(benchmark::State& state, const vault::VaultEntry& entry, const std::string& form_text) {
  for (auto _ : state) {
    auto doc = rpc::parse_document(form_text);
    auto fields = login_autofill::decode_form_fields(doc->value);
    auto script = login_autofill::apply_fill(entry, *fields);
    if (!script) state.SkipWithError(script.error().c_str());
    benchmark::DoNotOptimize(script);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(form_text.size()));
}

void BM_FillLongLabel(benchmark::State& state) {
  std::string words;
  for (int i = 0; words.size() < static_cast<std::size_t>(state.range(0)); ++i) {
    words.append(fmt::format("w{} ", i));
  }
  vault::VaultEntry entry;
  entry.site_url = "https://bank.example/";
  entry.fields = {{"f", words, "x", "text"}};
  run_fill(state, entry, to_text(rpc::Json::array({form_field_json("big", words)})));
}
BENCHMARK(BM_FillLongLabel)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

void BM_FillPeriodic(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  vault::VaultEntry entry;
  entry.site_url = "https://bank.example/";
  entry.fields = {{"f", std::string(n / 2, 'a') + "b", "x", "text"}};
  run_fill(state, entry, to_text(rpc::Json::array({form_field_json("as", std::string(n, 'a'))})));
}
BENCHMARK(BM_FillPeriodic)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

void BM_FillManyFields(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  vault::VaultEntry entry;
  entry.site_url = "https://bank.example/";
  rpc::Json form = rpc::Json::array();
  for (std::size_t i = 0; i < n; ++i) {
    entry.fields.push_back({"f", fmt::format("field {}", i), fmt::format("v{}", i), "text"});
    form.push_back(form_field_json(fmt::format("f{}", i), fmt::format("field {}", i)));
  }
  run_fill(state, entry, to_text(form));
}
BENCHMARK(BM_FillManyFields)->RangeMultiplier(2)->Range(375, 3000)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

std::string probe_result(std::size_t fields) {
  std::string json = R"({"kind":"login_forms","origin":"o","host":"h","pageUrl":"u",)";
  for (std::size_t i = 0; i < fields * 116 / 10; ++i) json += R"("pad":0,)";
  json += R"("forms":[{"formId":"f","action":"a","fields":[)";
  for (std::size_t i = 0; i < fields; ++i) {
    if (i > 0) json += ",";
    json += fmt::format(R"({{"id":"i{}","name":"n","type":"text","autocomplete":"","label":"l"}})", i);
  }
  return json + "]}]}";
}

void BM_ProbeResult(benchmark::State& state) {
  const std::string text = probe_result(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto event = login_autofill::parse_login_form_probe_result(text);
    if (!event) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(event);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProbeResult)->RangeMultiplier(4)->Range(470, 30000)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

void BM_CopyFloor(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(std::accumulate(copy.begin(), copy.end(), 0u));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CopyFloor)->RangeMultiplier(4)->Range(16 << 10, 4 << 20)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
