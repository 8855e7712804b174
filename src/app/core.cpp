#include "app/core.h"

#include "history/search_index.h"

namespace app {

Core::Core(std::filesystem::path data_dir, storage::Database db)
    : data_dir_(std::move(data_dir)), db_("database lock poisoned", std::move(db)) {}

Result<std::unique_ptr<Core>> Core::open(std::filesystem::path data_dir) {
  auto db = storage::Database::open(data_dir / "orvanta.db");
  if (!db) return fail("open database: " + db.error());
  // The suggestion index only speeds up look-ups; a profile that cannot have
  // it (no FTS5) still opens, and suggestions retry building it.
  (void)history::ensure_search_index(*db);
  return std::make_unique<Core>(std::move(data_dir), std::move(*db));
}

}  // namespace app
