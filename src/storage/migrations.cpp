#include "storage/migrations.h"

#include <array>
#include <limits>
#include <string_view>

#include "base/time.h"
#include "base/uuid.h"
#include "storage/database.h"
#include "storage/migration_steps.h"

namespace storage {
namespace {

constexpr std::string_view kBaseScript = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (
  version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS workspaces (
  id TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tabs (
  id TEXT PRIMARY KEY NOT NULL,
  workspace_id TEXT NOT NULL,
  url TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  sort_order INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (workspace_id) REFERENCES workspaces(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS bookmarks (
  id TEXT PRIMARY KEY NOT NULL,
  workspace_id TEXT,
  url TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  FOREIGN KEY (workspace_id) REFERENCES workspaces(id) ON DELETE SET NULL
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL
);
)sql";

}  // namespace

// A copy of data::kNewProfileSettings (the catalogue sits above storage); the
// settings test keeps the two equal.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kNewProfileSettings{{
    {"home_url", "orvanta://manifest"},
    {"search_engine", "duckduckgo"},
    {"theme", "orvanta-park"},
    {"tab_layout", "top"},
    {"ad_blocking_enabled", "1"},
    {"tracking_protection_mode", "standard"},
    {"fingerprint_blocking_enabled", "0"},
    {"malware_protection_enabled", "1"},
    {"download_scan_enabled", "0"},
    {"threat_auto_update_enabled", "1"},
    {"ad_block_allowlist", ""},
    {"history_retention_days", "365"},
    {"history_auto_clear_enabled", "1"},
    {"vault_autofill_enabled", "1"},
    {"vault_offer_save", "1"},
    {"vault_save_http_logins", "0"},
    {"vault_autofill_never_save_hosts", ""},
}};

namespace {

// Any failure, a missing row or a value that is not a 32-bit integer reads as
// version 0.
int stored_version(Database& db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "SELECT version FROM schema_version LIMIT 1", -1, &raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    return 0;
  }
  const StatementPtr stmt(raw);
  if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) != SQLITE_INTEGER) return 0;
  const sqlite3_int64 v = sqlite3_column_int64(raw, 0);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}

// Runs one statement that is not worth a place in the statement cache.
Result<void> run_once(Database& db, std::string_view sql, auto&&... binds) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(db.last_error());
  }
  Statement stmt(db, StatementPtr(raw));
  int index = 0;
  (stmt.bind(++index, binds), ...);
  return stmt.run();
}

// The first rows of a new profile: its version, the first workspace and the
// default settings.
Result<void> seed_new_profile(Database& db) {
  if (auto ok = run_once(db, "INSERT INTO schema_version (version) VALUES (?1)", std::int64_t{1}); !ok) return ok;
  if (auto ok = run_once(db, "INSERT INTO workspaces (id, name, sort_order, created_at) VALUES (?1, ?2, 0, ?3)",
                         std::string_view(base::new_uuid_v4()), std::string_view("Personal"),
                         std::string_view(base::now_rfc3339()));
      !ok) {
    return ok;
  }
  for (const auto& [key, value] : kNewProfileSettings) {
    if (auto ok = run_once(db, "INSERT OR IGNORE INTO settings (key, value) VALUES (?1, ?2)", key, value); !ok) {
      return ok;
    }
  }
  return {};
}

bool has_column(Database& db, std::string_view table, std::string_view column) {
  sqlite3_stmt* raw = nullptr;
  constexpr std::string_view kSql = "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2";
  if (sqlite3_prepare_v2(db.handle(), kSql.data(), static_cast<int>(kSql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return false;
  }
  Statement stmt(db, StatementPtr(raw));
  stmt.bind(1, table).bind(2, column);
  return stmt.step().value_or(false);
}

// Applies one step and records its version; the caller holds the transaction.
Result<void> apply_step(Database& db, const migration_steps::Step& step) {
  const auto& add = step.add_column;
  if (!add.table.empty() && !has_column(db, add.table, add.column)) {
    const std::string alter =
        "ALTER TABLE " + std::string(add.table) + " ADD COLUMN " + std::string(add.column) + " " +
        std::string(add.definition) + ";";
    if (auto ok = db.exec(alter); !ok) return ok;
  }
  if (auto ok = db.exec(step.script); !ok) return ok;
  return run_once(db, "UPDATE schema_version SET version = ?1", std::int64_t{step.version});
}

// A new profile (or one from before versions were kept) is created, seeded
// and brought to the current schema in one transaction: one write of the file
// instead of one per table and step, and nothing half made if it is
// interrupted.
Result<void> create_profile(Database& db) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  if (auto ok = db.exec(kBaseScript); !ok) return ok;
  if (auto ok = seed_new_profile(db); !ok) return ok;
  for (const migration_steps::Step& step : migration_steps::kSteps) {
    if (auto ok = apply_step(db, step); !ok) return ok;
  }
  return transaction->commit();
}

// Each step's changes and its version update commit together or not at all,
// so a step that fails or is interrupted midway is retried from its start on
// the schema it began with.
Result<void> upgrade_profile(Database& db, int version) {
  if (auto ok = db.exec(kBaseScript); !ok) return ok;
  for (const migration_steps::Step& step : migration_steps::kSteps) {
    if (step.version <= version) continue;
    auto transaction = Transaction::begin(db);
    if (!transaction) return fail(std::move(transaction).error());
    if (auto ok = apply_step(db, step); !ok) return ok;
    if (auto ok = transaction->commit(); !ok) return ok;
  }
  return {};
}

}  // namespace

Result<void> migrate(Database& db) {
  const int version = stored_version(db);
  return version <= 0 ? create_profile(db) : upgrade_profile(db, version);
}

Result<Database> open_profile(const std::filesystem::path& path) {
  auto db = Database::open(path);
  if (!db) return db;
  if (auto ok = migrate(*db); !ok) return fail(std::move(ok).error());
  return db;
}

}  // namespace storage
