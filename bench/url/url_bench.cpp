// Cost of the URL work done per history row and per omnibox keystroke.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "url/form_urlencoded.h"
#include "url/url.h"
#include "urlutil/host_classification.h"
#include "urlutil/host_for_url.h"

namespace {

constexpr auto kUrls = std::to_array<std::string_view>({
    "https://www.example.com/",
    "https://news.example.org/world/2026/12/13/a-long-article-title?utm_source=x&utm_medium=y&id=42#top",
    "http://192.168.1.1:8080/admin",
    "https://xn--bcher-kva.de/katalog?q=rom%C3%A1n",
    "https://B\xC3\xBC" "cher.example/",
    "https://stats.g.doubleclick.net/collect?v=1&tid=UA-1",
});

// Each run takes its URL from kUrls at the index in range(0); DenseRange below registers one run
// per entry, indices 0 through 5 for the six URLs.
void BM_Parse(benchmark::State& state) {
  const std::string_view input = kUrls[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    auto parsed = url::parse(input);
    benchmark::DoNotOptimize(parsed);
  }
  // The label tells the runs apart; substr keeps at most 40 characters and returns a shorter URL
  // whole.
  state.SetLabel(std::string(input.substr(0, 40)));
}
BENCHMARK(BM_Parse)->DenseRange(0, kUrls.size() - 1);

void BM_ParseAndSerialise(benchmark::State& state) {
  for (auto _ : state) {
    // Uses the index-1 URL, with its path, query and fragment, so that serialising through href()
    // has the most to write.
    auto parsed = url::parse(kUrls[1]);
    benchmark::DoNotOptimize(parsed->href());
  }
}
BENCHMARK(BM_ParseAndSerialise);

void BM_HostForUrlAndTrackerTest(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view input : kUrls) {
      benchmark::DoNotOptimize(urlutil::host_is_ad_tracker(urlutil::host_for_url(input)));
    }
  }
  // Each iteration handles all six URLs, so the reported rate is per URL rather than per pass.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kUrls.size()));
}
BENCHMARK(BM_HostForUrlAndTrackerTest);

void BM_HostIsAdTracker(benchmark::State& state) {
  for (auto _ : state) {
    // Times the tracker test alone on one fixed multi-label host, without extracting a host first.
    benchmark::DoNotOptimize(urlutil::host_is_ad_tracker("cdn.assets.news.example.org"));
  }
}
BENCHMARK(BM_HostIsAdTracker);

void BM_FormUrlencodedRoundTrip(benchmark::State& state) {
  constexpr std::string_view kQuery = "utm_source=x&utm_medium=y&q=caf%C3%A9+au+lait&id=42&ref=abc";
  for (auto _ : state) {
    benchmark::DoNotOptimize(url::serialize_form_urlencoded(url::parse_form_urlencoded(kQuery)));
  }
}
BENCHMARK(BM_FormUrlencodedRoundTrip);

}  // namespace
