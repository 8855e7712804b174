// The history page (500 visits) and the bookmarks page (2,000 bookmarks),
// rendered in English and German, next to the commands that only read the
// same rows (the floor). Every run goes through the dispatcher and writes the
// response line, as the service does. Before a page is timed, its answer is
// checked against the page built from the rows, translated and written as a
// tree.
//   build-*/bench/pages/pages_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core.h"
#include "app/dispatch.h"
#include "data/settings.h"
#include "internal_pages/list_pages.h"
#include "internal_pages/render.h"
#include "profile_generator.h"
#include "rpc/json.h"
#include "rpc/request.h"

namespace {

// One profile for the whole run: 5,000 visits (the pages show the newest
// 500) and 2,000 bookmarks.
class PageProfile {
 public:
  PageProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-pages-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    auto core = app::Core::open(dir_);
    if (!core) {
      error_ = core.error();
      return;
    }
    core_ = std::move(*core);
    auto lease = core_->db().lock();
    if (!lease) {
      error_ = lease.error();
      return;
    }
    const history::bench::ProfileShape shape{.visits = 5'000, .hosts = 400, .bookmarks = 2'000, .days = 120};
    if (auto ok = history::bench::generate_profile(**lease, shape, std::chrono::system_clock::now()); !ok) {
      error_ = ok.error();
    }
  }
  ~PageProfile() {
    core_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& error() const { return error_; }
  app::Core& core() { return *core_; }

  bool set_language(const char* lang) {
    auto lease = core_->db().lock();
    return lease && data::set_setting(**lease, "app_language", lang).has_value();
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::Core> core_;
  std::string error_;
};

PageProfile& profile() {
  static PageProfile p;
  return p;
}

// The answer of a list page as it is defined: the page built from the rows
// the floor command reads, translated, in a tree.
Result<rpc::Json> reference_answer(app::Core& core, std::string_view cmd, const char* lang) {
  const bool history = cmd == "render_history_page";
  auto rows = app::dispatch(core, history ? "history_list" : "list_bookmarks", rpc::Value::object());
  if (!rows) return fail(std::move(rows).error());
  const std::string page = history ? internal_pages::build_history_html(rows->value())
                                   : internal_pages::build_bookmarks_html(rows->value());
  return internal_pages::finish_page(page, lang, internal_pages::Localization::kTranslate);
}

void run_command(benchmark::State& state, const char* cmd, const char* lang) {
  PageProfile& p = profile();
  if (!p.error().empty()) {
    state.SkipWithError(p.error().c_str());
    return;
  }
  if (!p.set_language(lang)) {
    state.SkipWithError("cannot set app_language");
    return;
  }
  const rpc::Value args = rpc::Value::object();
  if (std::string_view(cmd).starts_with("render_")) {
    const auto got = rpc::response_line(1, app::dispatch(p.core(), cmd, args));
    const auto want = rpc::response_line(1, reference_answer(p.core(), cmd, lang));
    if (!got || !want || *got != *want) {
      state.SkipWithError("the answer differs from the translated page");
      return;
    }
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto result = app::dispatch(p.core(), cmd, args);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      return;
    }
    auto line = rpc::response_line(1, result);
    if (!line) {
      state.SkipWithError(line.error().c_str());
      return;
    }
    bytes = line->size();
    benchmark::DoNotOptimize(line->data());
  }
  state.counters["response_bytes"] = static_cast<double>(bytes);
}

// Floors and pages alternate, so that a busy machine slows both alike.
void BM_HistoryList(benchmark::State& state) { run_command(state, "history_list", "en"); }
void BM_RenderHistoryPageEn(benchmark::State& state) { run_command(state, "render_history_page", "en"); }
void BM_HistoryListAgain(benchmark::State& state) { run_command(state, "history_list", "de"); }
void BM_RenderHistoryPageDe(benchmark::State& state) { run_command(state, "render_history_page", "de"); }
void BM_ListBookmarks(benchmark::State& state) { run_command(state, "list_bookmarks", "en"); }
void BM_RenderBookmarksPageEn(benchmark::State& state) { run_command(state, "render_bookmarks_page", "en"); }
void BM_ListBookmarksAgain(benchmark::State& state) { run_command(state, "list_bookmarks", "de"); }
void BM_RenderBookmarksPageDe(benchmark::State& state) { run_command(state, "render_bookmarks_page", "de"); }

BENCHMARK(BM_HistoryList)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderHistoryPageEn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_HistoryListAgain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderHistoryPageDe)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ListBookmarks)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderBookmarksPageEn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ListBookmarksAgain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderBookmarksPageDe)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
