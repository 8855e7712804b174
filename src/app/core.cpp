/*
 * Opens the profile database file in the data directory and wraps it, with the directory, in a new
 * Core; an open failure gets an "open database: " prefix.
 */
#include "app/core.h"

#include "storage/migrations.h"

namespace app {

Core::Core(std::filesystem::path data_dir, storage::Database db)
    : data_dir_(std::move(data_dir)), db_("database lock poisoned", std::move(db)) {}

Result<std::unique_ptr<Core>> Core::open(std::filesystem::path data_dir) {
  auto db = storage::open_profile(data_dir / "orvanta.db");
  if (!db) return fail("open database: " + db.error());
  return std::make_unique<Core>(std::move(data_dir), std::move(*db));
}

}  // namespace app
