// record_visit on a 100,000-visit profile, next to its floor: the same
// statements run through the sqlite3 C API on a connection to a copy of the
// profile without the suggestion indexes, opened with the same settings.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "base/uuid.h"
#include "bench_profile.h"
#include "data/settings.h"
#include "history/visit_statements.h"
#include "history/visit_time.h"
#include "history/visits.h"
#include "storage/database.h"

namespace history::bench {
namespace {

// The floor's connection: plain sqlite3 handles, statements prepared once.
class RawStatements {
 public:
  // Opens the floor file read-write, without SQLite's connection mutex, with a 5 s busy wait; the
  // negative cache_size is in KiB, so -32768 gives a 32 MiB page cache.
  explicit RawStatements(const std::filesystem::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                 "PRAGMA cache_size = -32768;", nullptr,
                 nullptr, nullptr);
    lookup_ = prepare(statements::merge_lookup());
    update_ = prepare(statements::kUpdateVisit);
    insert_ = prepare(statements::kInsertVisit);
    // The two setting reads bind their key once here: sqlite3_reset keeps bindings, so each later
    // step reads the same key.
    auto_clear_ = prepare(data::kSelectSettingSql);
    bind(auto_clear_, 1, data::settings::kHistoryAutoClearEnabled.key);
    days_ = prepare(data::kSelectSettingSql);
    bind(days_, 1, data::settings::kHistoryRetentionDays.key);
    retention_ = prepare(statements::retention_delete());
  }
  ~RawStatements() {
    // sqlite3_finalize accepts a null statement, so statements whose preparation failed do not
    // stop the others from being finalised.
    for (sqlite3_stmt* s : {lookup_, update_, insert_, auto_clear_, days_, retention_}) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
  }

  // One visit: look-up, update or insert, the two settings reads and the
  // retention delete, with the same values the service binds.
  bool record(const std::string& url, base::SystemTime now, std::string_view title) {
    const auto window = cut_off_bounds(merge_window_start(now));
    const std::string visited_at = base::format_rfc3339(now);
    bind(lookup_, 1, url);
    bind(lookup_, 2, window->cut);
    bind(lookup_, 3, window->day_before);
    bind(lookup_, 4, window->day_before_t);
    bind(lookup_, 5, window->slack_before);
    std::string id;
    // A matching row's first column is the id to update; no row leaves id empty and selects the
    // insert.
    if (sqlite3_step(lookup_) == SQLITE_ROW) id = reinterpret_cast<const char*>(sqlite3_column_text(lookup_, 0));
    sqlite3_reset(lookup_);
    sqlite3_stmt* write = id.empty() ? insert_ : update_;
    if (id.empty()) {
      bind(insert_, 1, base::new_uuid_v4());
      bind(insert_, 2, url);
      bind(insert_, 3, title);
      bind(insert_, 4, visited_at);
      // Parameter 5 is the workspace, left NULL as in the generated profile.
      sqlite3_bind_null(insert_, 5);
    } else {
      bind(update_, 1, title);
      bind(update_, 2, visited_at);
      bind(update_, 3, id);
    }
    // Each statement is reset right after stepping so it can run again on the next visit; its
    // bindings are overwritten then.
    const bool written = sqlite3_step(write) == SQLITE_DONE;
    sqlite3_reset(write);
    // Only a stored "0" turns auto-clear off; a missing setting reads as "" and counts as on.
    const bool clear_on = step_text(auto_clear_) != "0";
    const std::string days = step_text(days_);
    // A failed write returns false before retention runs; with auto-clear off the result is the
    // write's alone.
    if (!written || !clear_on) return written;
    // The cut-off is now truncated to the whole second minus the retention days, e.g. 90 days back
    // from the current second.
    const auto cut = cut_off_bounds(std::chrono::floor<std::chrono::seconds>(now) -
                                    std::chrono::days{std::stoll(days)});
    bind(retention_, 1, cut->cut);
    bind(retention_, 2, cut->slack_after);
    const bool deleted = sqlite3_step(retention_) == SQLITE_DONE;
    sqlite3_reset(retention_);
    return deleted;
  }

 private:
  sqlite3_stmt* prepare(std::string_view sql) {
    sqlite3_stmt* s = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times; a failed
    // prepare leaves s null.
    sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return s;
  }
  static void bind(sqlite3_stmt* s, int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so temporaries such as a fresh UUID
    // string may be passed.
    sqlite3_bind_text64(s, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  // Reads the first column of one row, or "" when there is none, and resets the statement for the
  // next call.
  static std::string step_text(sqlite3_stmt* s) {
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_reset(s);
    return out;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* lookup_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* auto_clear_ = nullptr;
  sqlite3_stmt* days_ = nullptr;
  sqlite3_stmt* retention_ = nullptr;
};

using Clock = std::chrono::steady_clock;

double thread_cpu_us() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  // Same clock as bench::thread_cpu_ms, scaled to microseconds.
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The service's record_browsing_visit on the profile and the floor's plain
// statements on the same profile without the suggestion indexes (both files
// on the same disk, full syncs), taking turns visit by visit so that the
// machine's load falls on both alike. Wall time, syncs included.
void record_alternating(benchmark::State& state, bool merge) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  auto floor_file = profile.floor_copy();
  if (!floor_file) {
    state.SkipWithError(floor_file.error().c_str());
    return;
  }
  // A separate connection to the index-free copy, so the two sides share no page cache or
  // statements.
  RawStatements raw(*floor_file);
  std::vector<double> service_us;
  std::vector<double> floor_us;
  double service_cpu_us = 0;
  double floor_cpu_us = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    // The merge run repeats one URL, so after its first visit both sides take the update path; the
    // insert run gives each iteration a new URL.
    const std::string url =
        merge ? std::string("https://github.com/orvanta/issues") : fmt::format("https://bench.example/new/{}", n);
    // The order flips each iteration: n = 0 runs the service then the floor, n = 1 the floor then
    // the service, so running first or second favours neither.
    const bool service_first = n++ % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool service = (turn == 0) == service_first;
      const auto start = Clock::now();
      const double cpu_start = thread_cpu_us();
      bool ok = true;
      if (service) {
        ok = static_cast<bool>(record_browsing_visit(profile.db(), url, merge ? "Issues" : "A page", std::nullopt,
                                                     std::chrono::system_clock::now()));
      } else {
        ok = raw.record(url, std::chrono::system_clock::now(), merge ? "Issues" : "A page");
      }
      // Wall time includes disk syncs; the CPU time below leaves out time spent waiting on them.
      const std::chrono::duration<double, std::micro> took = Clock::now() - start;
      (service ? service_us : floor_us).push_back(took.count());
      (service ? service_cpu_us : floor_cpu_us) += thread_cpu_us() - cpu_start;
      if (!ok) state.SkipWithError(service ? "record_browsing_visit failed" : "floor statement failed");
    }
  }
  // Each iteration adds exactly one sample to each vector, so both hold 1,500 values here.
  auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
  // For an even count this takes the upper middle value, index 750 of 1,500.
  auto median = [](std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
  };
  state.counters["service_mean_us"] = mean(service_us);
  state.counters["floor_mean_us"] = mean(floor_us);
  state.counters["service_median_us"] = median(service_us);
  state.counters["floor_median_us"] = median(floor_us);
  // A ratio above 1 means the service's visit took longer than the plain statements.
  state.counters["ratio_mean"] = mean(service_us) / mean(floor_us);
  state.counters["service_cpu_us"] = service_cpu_us / static_cast<double>(service_us.size());
  state.counters["floor_cpu_us"] = floor_cpu_us / static_cast<double>(floor_us.size());
  state.counters["ratio_median"] = median(service_us) / median(floor_us);
}

void BM_RecordVisitInsertVsFloor(benchmark::State& state) { record_alternating(state, false); }
void BM_RecordVisitMergeVsFloor(benchmark::State& state) { record_alternating(state, true); }

// A fixed iteration count gives both runs the same number of samples, and the merge run the same
// number of repeated visits.
BENCHMARK(BM_RecordVisitInsertVsFloor)->Iterations(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordVisitMergeVsFloor)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace history::bench
