// record_visit on a 100,000-visit profile, next to its floor: the same
// statements run through the sqlite3 C API on a second connection to the
// same file, opened with the same settings.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>

#include "base/uuid.h"
#include "bench_profile.h"
#include "data/settings.h"
#include "history/visit_statements.h"
#include "history/visit_time.h"
#include "history/visits.h"
#include "storage/database.h"

namespace history::bench {
namespace {

void BM_RecordVisitInsert(benchmark::State& state) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  std::int64_t n = 0;
  for (auto _ : state) {
    const std::string url = fmt::format("https://bench.example/new/{}", n++);
    auto ok = record_browsing_visit(profile.db(), url, "A page", std::nullopt, std::chrono::system_clock::now());
    if (!ok) state.SkipWithError(ok.error().c_str());
  }
}

void BM_RecordVisitMerge(benchmark::State& state) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  for (auto _ : state) {
    auto ok = record_browsing_visit(profile.db(), "https://github.com/orvanta/issues", "Issues", std::nullopt,
                                    std::chrono::system_clock::now());
    if (!ok) state.SkipWithError(ok.error().c_str());
  }
}

// The floor's connection: plain sqlite3 handles, statements prepared once.
class RawStatements {
 public:
  explicit RawStatements(const std::filesystem::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr,
                 nullptr, nullptr);
    lookup_ = prepare(statements::merge_lookup());
    update_ = prepare(statements::kUpdateVisit);
    insert_ = prepare(statements::kInsertVisit);
    auto_clear_ = prepare(data::kSelectSettingSql);
    bind(auto_clear_, 1, data::settings::kHistoryAutoClearEnabled.key);
    days_ = prepare(data::kSelectSettingSql);
    bind(days_, 1, data::settings::kHistoryRetentionDays.key);
    retention_ = prepare(statements::retention_delete());
  }
  ~RawStatements() {
    for (sqlite3_stmt* s : {lookup_, update_, insert_, auto_clear_, days_, retention_}) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
  }

  // One visit: look-up, update or insert, the two settings reads and the
  // retention delete, with the same values the service binds.
  bool record(const std::string& url, base::SystemTime now) {
    const auto window = cut_off_bounds(merge_window_start(now));
    const std::string visited_at = base::format_rfc3339(now);
    bind(lookup_, 1, url);
    bind(lookup_, 2, window->cut);
    bind(lookup_, 3, window->day_before);
    bind(lookup_, 4, window->day_before_t);
    bind(lookup_, 5, window->slack_before);
    std::string id;
    if (sqlite3_step(lookup_) == SQLITE_ROW) id = reinterpret_cast<const char*>(sqlite3_column_text(lookup_, 0));
    sqlite3_reset(lookup_);
    sqlite3_stmt* write = id.empty() ? insert_ : update_;
    if (id.empty()) {
      bind(insert_, 1, base::new_uuid_v4());
      bind(insert_, 2, url);
      bind(insert_, 3, "A page");
      bind(insert_, 4, visited_at);
      sqlite3_bind_null(insert_, 5);
    } else {
      bind(update_, 1, "Issues");
      bind(update_, 2, visited_at);
      bind(update_, 3, id);
    }
    const bool written = sqlite3_step(write) == SQLITE_DONE;
    sqlite3_reset(write);
    const bool clear_on = step_text(auto_clear_) != "0";
    const std::string days = step_text(days_);
    if (!written || !clear_on) return written;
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
    sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return s;
  }
  static void bind(sqlite3_stmt* s, int i, std::string_view text) {
    sqlite3_bind_text64(s, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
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

void BM_RecordVisitInsertFloor(benchmark::State& state) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  RawStatements raw(profile.file());
  std::int64_t n = 0;
  for (auto _ : state) {
    if (!raw.record(fmt::format("https://bench.example/new/{}", n++), std::chrono::system_clock::now())) {
      state.SkipWithError("floor statement failed");
    }
  }
}

void BM_RecordVisitMergeFloor(benchmark::State& state) {
  BenchProfile profile(state);
  if (!profile.ok()) return;
  RawStatements raw(profile.file());
  for (auto _ : state) {
    if (!raw.record("https://github.com/orvanta/issues", std::chrono::system_clock::now())) {
      state.SkipWithError("floor statement failed");
    }
  }
}

BENCHMARK(BM_RecordVisitInsert)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordVisitInsertFloor)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordVisitMerge)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordVisitMergeFloor)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace history::bench
