// A deterministic browsing profile for benchmarks and equivalence tests:
// visits over many hosts with a few very popular ones, and bookmarks,
// written into the real schema.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/time.h"
#include "storage/database.h"

namespace history::bench {

struct ProfileShape {
  int visits = 100'000;
  int hosts = 2'000;
  int bookmarks = 5'000;
  int days = 365;  // visits spread over this many days before `now`
  std::uint64_t seed = 1;
};

// Fills the (migrated, empty) profile `db` in one transaction. Visit times
// are written in the service's own form, the newest just before `now`.
Result<void> generate_profile(storage::Database& db, const ProfileShape& shape, base::SystemTime now);

// Opens or creates <dir>/orvanta.db and generates the profile unless the
// file already holds one; for benchmarks, which reuse it between runs.
Result<storage::Database> open_generated_profile(const std::filesystem::path& dir, const ProfileShape& shape);

// Twenty realistic host names and words a user types, all present in a
// generated profile.
const std::vector<std::string>& typed_words();

// A typo of each typed word; most match nothing in a generated profile.
const std::vector<std::string>& typo_words();

}  // namespace history::bench
