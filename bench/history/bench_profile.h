// A generated profile of `visits` visits (2,000 hosts, 5,000 bookmarks) in a
// temporary directory or, when ORVANTA_BENCH_PROFILE_DIR names a directory,
// kept in <dir>/<visits> and generated there on first use. Beside it, on
// request, the same profile without any suggestion index: the floor's file.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "profile_generator.h"
#include "storage/migrations.h"

namespace history::bench {

// Drops the address-bar indexes and their triggers from a profile.
inline constexpr std::string_view kDropSuggestionIndex = R"sql(
DROP TRIGGER IF EXISTS history_text_insert; DROP TRIGGER IF EXISTS history_text_delete;
DROP TRIGGER IF EXISTS history_text_update; DROP TABLE IF EXISTS history_text;
DROP TRIGGER IF EXISTS bookmark_text_insert; DROP TRIGGER IF EXISTS bookmark_text_delete;
DROP TRIGGER IF EXISTS bookmark_text_update; DROP TABLE IF EXISTS bookmark_text;
DROP INDEX IF EXISTS idx_bookmarks_created_at;
)sql";

class BenchProfile {
 public:
  BenchProfile(benchmark::State& state, int visits = 100'000) {
    if (const char* kept = std::getenv("ORVANTA_BENCH_PROFILE_DIR")) {
      dir_ = std::filesystem::path(kept) / std::to_string(visits);
      std::filesystem::create_directories(dir_);
      keep_ = true;
    } else {
      std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-history-bench-XXXXXX").string();
      dir_ = ::mkdtemp(pattern.data());
    }
    ProfileShape shape;
    shape.visits = visits;
    auto db = open_generated_profile(dir_, shape);
    if (!db) {
      state.SkipWithError(db.error().c_str());
      return;
    }
    db_ = std::make_unique<storage::Database>(std::move(*db));
  }
  ~BenchProfile() {
    db_.reset();
    if (keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  bool ok() const { return db_ != nullptr; }
  storage::Database& db() { return *db_; }
  std::filesystem::path dir() const { return dir_; }
  std::filesystem::path file() const { return dir_ / "orvanta.db"; }

  // <dir>/no-index/orvanta.db: a compacted copy without the suggestion
  // indexes, made on first use.
  Result<std::filesystem::path> floor_copy() {
    const auto floor_dir = dir_ / "no-index";
    const auto floor_file = floor_dir / "orvanta.db";
    if (std::filesystem::exists(floor_file)) return floor_file;
    std::filesystem::create_directories(floor_dir);
    const std::string staging = (floor_dir / "staging.db").string();
    std::filesystem::remove(staging);
    if (auto ok = db_->exec("VACUUM INTO '" + staging + "'"); !ok) return fail(ok.error());
    {
      auto copy = storage::open_profile(staging);
      if (!copy) return fail(copy.error());
      if (auto ok = copy->exec(kDropSuggestionIndex); !ok) return fail(ok.error());
      if (auto ok = copy->exec("VACUUM"); !ok) return fail(ok.error());
    }
    std::filesystem::rename(staging, floor_file);
    return floor_file;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<storage::Database> db_;
  bool keep_ = false;
};

}  // namespace history::bench
