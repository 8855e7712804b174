// A freshly generated 100,000-visit profile in a temporary directory (or,
// when ORVANTA_BENCH_PROFILE_DIR names a directory, the profile kept there,
// generated on first use), with the search index in place as the service
// leaves it after its first suggestion query.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <memory>

#include "history/search_index.h"
#include "profile_generator.h"

namespace history::bench {

class BenchProfile {
 public:
  explicit BenchProfile(benchmark::State& state) {
    if (const char* kept = std::getenv("ORVANTA_BENCH_PROFILE_DIR")) {
      dir_ = kept;
      keep_ = true;
    } else {
      std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-history-bench-XXXXXX").string();
      dir_ = ::mkdtemp(pattern.data());
    }
    auto db = open_generated_profile(dir_, ProfileShape{});
    if (!db) {
      state.SkipWithError(db.error().c_str());
      return;
    }
    db_ = std::make_unique<storage::Database>(std::move(*db));
    if (auto ok = ensure_search_index(*db_); !ok) state.SkipWithError(ok.error().c_str());
  }
  ~BenchProfile() {
    db_.reset();
    if (keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  bool ok() const { return db_ != nullptr; }
  storage::Database& db() { return *db_; }
  std::filesystem::path file() const { return dir_ / "orvanta.db"; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<storage::Database> db_;
  bool keep_ = false;
};

}  // namespace history::bench
