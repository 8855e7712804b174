// set_setting through the dispatcher next to the same INSERT run directly
// with the sqlite3 C API on a file with the same settings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "app/core.h"
#include "app/dispatch.h"
#include "process.h"
#include "rpc/json.h"

namespace {

// Times set_setting through app::dispatch on a core opened in a new temporary directory; if the
// core cannot open, the run is skipped before any timing.
void BM_SetSetting(benchmark::State& state) {
  e2e::TempDir dir;
  auto core = app::Core::open(dir.path());
  if (!core) {
    state.SkipWithError(core.error().c_str());
    return;
  }
  rpc::Value args = {{"key", "bench_key"}, {"value", ""}};
  std::int64_t i = 0;
  for (auto _ : state) {
    // Each iteration writes a new value ("1", "2", ...) to the same key, so every call updates the
    // one existing row.
    args["value"] = std::to_string(++i);
    auto r = app::dispatch(**core, "set_setting", args);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetSetting)->Unit(benchmark::kMicrosecond);

// The statement is prepared once, outside the loop, so only binding, stepping and resetting are
// timed.
void BM_SetSettingFloor(benchmark::State& state) {
  e2e::TempDir dir;
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path() / "orvanta.db").c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
               "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO settings (key, value) VALUES (?1, ?2)\n"
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &stmt, nullptr);
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(++i);
    sqlite3_bind_text(stmt, 1, "bench_key", -1, SQLITE_STATIC);
    // SQLITE_TRANSIENT makes SQLite copy the value, since the string is destroyed at the end of
    // the iteration; the key is a literal, so SQLITE_STATIC suffices.
    sqlite3_bind_text(stmt, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    // Reset is required before the statement can be stepped again.
    sqlite3_reset(stmt);
  }
  state.SetItemsProcessed(state.iterations());
  // The statement must be finalized before closing, or sqlite3_close returns SQLITE_BUSY.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(BM_SetSettingFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
