// Page translation of a large page-like document: the single pass the
// service uses next to the sequential replacements it is defined by.
//   build-*/bench/i18n/i18n_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "i18n/localization_corpus.h"
#include "i18n/localize_reference.h"
#include "i18n/localizer.h"
#include "i18n/tables.h"

namespace {

// Target size handed to make_page_like_document, so both localize benchmarks read a document of
// about 400 KiB.
constexpr std::size_t kDocumentBytes = 400 * 1024;

const std::string& document() {
  // Built once, on the first call, from every page-text key plus the menu-only page keys; later
  // calls and iterations reuse the same string, so building it is never timed.
  static const std::string doc = [] {
    std::vector<std::string> keys;
    for (const auto& row : i18n::page_text_table().rows()) keys.push_back(row.key);
    keys.insert(keys.end(), i18n::kMenuOnlyPageKeys.begin(), i18n::kMenuOnlyPageKeys.end());
    return i18n::make_page_like_document(keys, kDocumentBytes);
  }();
  return doc;
}

void BM_LocalizeSinglePass(benchmark::State& state) {
  const std::string& doc = document();
  const i18n::Localizer& localizer = i18n::built_in_localizer();
  for (auto _ : state) benchmark::DoNotOptimize(localizer.localize_page(doc, "de"));
  // Throughput is iterations times document size, which lets its bytes_per_second be set directly
  // beside the sequential reference's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_LocalizeSinglePass)->Unit(benchmark::kMicrosecond);

void BM_LocalizeSequentialReference(benchmark::State& state) {
  const std::string& doc = document();
  for (auto _ : state) {
    // Takes the same document, language and two tables that the Localizer constructor takes.
    benchmark::DoNotOptimize(i18n::reference_localize_page(doc, "de", i18n::page_text_table(),
                                                           i18n::menu_label_table()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_LocalizeSequentialReference)->Unit(benchmark::kMillisecond);

// Building the replacement plans of all languages, paid once per process.
void BM_BuildLocalizer(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh Localizer is built from both tables on each iteration, so the whole construction is
    // timed every time.
    i18n::Localizer localizer(i18n::page_text_table(), i18n::menu_label_table());
    benchmark::DoNotOptimize(localizer);
  }
}
BENCHMARK(BM_BuildLocalizer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
