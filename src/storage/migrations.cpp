#include "storage/migrations.h"

#include <array>
#include <limits>
#include <string_view>

#include "base/time.h"
#include "base/uuid.h"
#include "storage/database.h"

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

// Settings of a new profile, inserted in this order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kDefaultSettings{{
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

constexpr std::string_view kStep2 = R"sql(
CREATE TABLE IF NOT EXISTS browsing_history (
  id TEXT PRIMARY KEY NOT NULL,
  url TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  visited_at TEXT NOT NULL,
  workspace_id TEXT,
  FOREIGN KEY (workspace_id) REFERENCES workspaces(id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS idx_browsing_history_visited_at ON browsing_history(visited_at DESC);
INSERT OR IGNORE INTO settings (key, value) VALUES ('history_retention_days', '365');
INSERT OR IGNORE INTO settings (key, value) VALUES ('history_auto_clear_enabled', '1');
)sql";

constexpr std::string_view kStep3 = R"sql(
CREATE TABLE IF NOT EXISTS extensions (
  id TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  version TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  manifest_json TEXT NOT NULL,
  publisher_key TEXT,
  enabled INTEGER NOT NULL DEFAULT 1,
  install_path TEXT NOT NULL,
  installed_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS extension_storage (
  extension_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (extension_id, key),
  FOREIGN KEY (extension_id) REFERENCES extensions(id) ON DELETE CASCADE
);
)sql";

constexpr std::string_view kStep4 = R"sql(
CREATE TABLE IF NOT EXISTS vault_settings (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS vault_entries (
  id TEXT PRIMARY KEY NOT NULL,
  nonce BLOB NOT NULL,
  ciphertext BLOB NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
)sql";

constexpr std::string_view kStep5 = R"sql(
CREATE TABLE IF NOT EXISTS home_shortcuts (
  id TEXT PRIMARY KEY NOT NULL,
  url TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '',
  icon_data TEXT NOT NULL DEFAULT '',
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
INSERT OR IGNORE INTO settings (key, value) VALUES ('home_shortcuts_visible', '1');
)sql";

constexpr std::string_view kStep6 = R"sql(
CREATE TABLE IF NOT EXISTS vault_passkeys (
  id TEXT PRIMARY KEY NOT NULL,
  rp_id TEXT NOT NULL,
  nonce BLOB NOT NULL,
  ciphertext BLOB NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_vault_passkeys_rp_id ON vault_passkeys(rp_id);
)sql";

constexpr std::string_view kStep7AddWindow =
    "ALTER TABLE workspaces ADD COLUMN window_id TEXT NOT NULL DEFAULT 'main';";
constexpr std::string_view kStep7 = R"sql(
UPDATE workspaces SET window_id = 'main' WHERE window_id IS NULL OR window_id = '';
CREATE INDEX IF NOT EXISTS idx_workspaces_window_id ON workspaces(window_id);
)sql";

// The product's former web home page, in both spellings.
constexpr std::string_view kStep8 =
    "UPDATE settings SET value = 'orvanta://manifest' WHERE key = 'home_url' "
    "AND value IN ('https://orvanta.com', 'https://orvanta.com/')";

constexpr std::string_view kStep9 =
    "UPDATE settings SET value = 'gemini-3.8-flash' "
    "WHERE value IN ('gemini-1.5-flash', 'gemini-2.0-flash', 'gemini-2.5-flash') "
    "AND (key = 'ai_model_gemini' OR (key = 'ai_model' AND EXISTS "
    "(SELECT 1 FROM settings WHERE key = 'ai_provider' AND value = 'gemini')))";

constexpr std::string_view kStep10 =
    "UPDATE settings SET value = 'openai/gpt-oss-120b' "
    "WHERE value IN ('llama-3.3-70b-versatile', 'llama-3.1-8b-instant') "
    "AND (key = 'ai_model_groq' OR (key = 'ai_model' AND EXISTS "
    "(SELECT 1 FROM settings WHERE key = 'ai_provider' AND value = 'groq')))";

// Address-bar search index. Each of history and bookmarks gets a trigram
// full-text index of its url and title that stores only which rows hold each
// trigram (no positions, no text, no sizes), kept in step by triggers written
// in plain SQL, so that any SQLite with FTS5 can write the tables. Each value
// is indexed with two U+0001 characters appended, so that every character of
// the text begins a trigram and one- and two-character texts can be looked up
// by the trigrams they begin. The update triggers fire only when url or title
// change. Earlier builds kept a larger index under other names; it is dropped.
// The step rebuilds everything from the tables in one transaction, so it can
// run again from its start.
constexpr std::string_view kStep11 = R"sql(
BEGIN IMMEDIATE;
DROP TRIGGER IF EXISTS history_search_insert;
DROP TRIGGER IF EXISTS history_search_delete;
DROP TRIGGER IF EXISTS history_search_update;
DROP TABLE IF EXISTS history_search;
DROP TRIGGER IF EXISTS bookmark_search_insert;
DROP TRIGGER IF EXISTS bookmark_search_delete;
DROP TRIGGER IF EXISTS bookmark_search_update;
DROP TABLE IF EXISTS bookmark_search;
DROP INDEX IF EXISTS bookmark_search_created_at;
DROP TABLE IF EXISTS history_text;
DROP TABLE IF EXISTS bookmark_text;
CREATE VIRTUAL TABLE history_text USING fts5(
  url, title, content='', detail=none, columnsize=0, tokenize='trigram');
CREATE TRIGGER IF NOT EXISTS history_text_insert AFTER INSERT ON browsing_history BEGIN
  INSERT INTO history_text(rowid, url, title)
    VALUES (new.rowid, new.url || char(1, 1), new.title || char(1, 1));
END;
CREATE TRIGGER IF NOT EXISTS history_text_delete AFTER DELETE ON browsing_history BEGIN
  INSERT INTO history_text(history_text, rowid, url, title)
    VALUES ('delete', old.rowid, old.url || char(1, 1), old.title || char(1, 1));
END;
CREATE TRIGGER IF NOT EXISTS history_text_update AFTER UPDATE OF url, title ON browsing_history
WHEN old.url IS NOT new.url OR old.title IS NOT new.title BEGIN
  INSERT INTO history_text(history_text, rowid, url, title)
    VALUES ('delete', old.rowid, old.url || char(1, 1), old.title || char(1, 1));
  INSERT INTO history_text(rowid, url, title)
    VALUES (new.rowid, new.url || char(1, 1), new.title || char(1, 1));
END;
INSERT INTO history_text(rowid, url, title)
  SELECT rowid, url || char(1, 1), title || char(1, 1) FROM browsing_history;
CREATE VIRTUAL TABLE bookmark_text USING fts5(
  url, title, content='', detail=none, columnsize=0, tokenize='trigram');
CREATE TRIGGER IF NOT EXISTS bookmark_text_insert AFTER INSERT ON bookmarks BEGIN
  INSERT INTO bookmark_text(rowid, url, title)
    VALUES (new.rowid, new.url || char(1, 1), new.title || char(1, 1));
END;
CREATE TRIGGER IF NOT EXISTS bookmark_text_delete AFTER DELETE ON bookmarks BEGIN
  INSERT INTO bookmark_text(bookmark_text, rowid, url, title)
    VALUES ('delete', old.rowid, old.url || char(1, 1), old.title || char(1, 1));
END;
CREATE TRIGGER IF NOT EXISTS bookmark_text_update AFTER UPDATE OF url, title ON bookmarks
WHEN old.url IS NOT new.url OR old.title IS NOT new.title BEGIN
  INSERT INTO bookmark_text(bookmark_text, rowid, url, title)
    VALUES ('delete', old.rowid, old.url || char(1, 1), old.title || char(1, 1));
  INSERT INTO bookmark_text(rowid, url, title)
    VALUES (new.rowid, new.url || char(1, 1), new.title || char(1, 1));
END;
INSERT INTO bookmark_text(rowid, url, title)
  SELECT rowid, url || char(1, 1), title || char(1, 1) FROM bookmarks;
CREATE INDEX IF NOT EXISTS idx_bookmarks_created_at ON bookmarks(created_at DESC);
COMMIT;
)sql";

// A failed step 11 must not leave its transaction open.
Result<void> step11(Database& db) {
  if (auto ok = db.exec(kStep11); !ok) {
    if (sqlite3_get_autocommit(db.handle()) == 0) (void)db.exec("ROLLBACK;");
    return ok;
  }
  return {};
}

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

Result<void> run_once(Database& db, std::string_view sql, auto&&... binds) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(db.last_error());
  }
  const StatementPtr owner(raw);
  Statement stmt(raw);
  int index = 0;
  (stmt.bind(++index, binds), ...);
  return stmt.run();
}

Result<void> seed_new_profile(Database& db) {
  if (auto ok = run_once(db, "INSERT INTO schema_version (version) VALUES (?1)", std::int64_t{1}); !ok) return ok;
  if (auto ok = run_once(db, "INSERT INTO workspaces (id, name, sort_order, created_at) VALUES (?1, ?2, 0, ?3)",
                         std::string_view(base::new_uuid_v4()), std::string_view("Personal"),
                         std::string_view(base::now_rfc3339()));
      !ok) {
    return ok;
  }
  for (const auto& [key, value] : kDefaultSettings) {
    if (auto ok = run_once(db, "INSERT OR IGNORE INTO settings (key, value) VALUES (?1, ?2)", key, value); !ok) {
      return ok;
    }
  }
  return {};
}

bool workspaces_have_window_id(Database& db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM pragma_table_info('workspaces') WHERE name = 'window_id'",
                         -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return false;
  }
  const StatementPtr stmt(raw);
  return sqlite3_step(raw) == SQLITE_ROW;
}

// A run of step 7 that stopped after its ALTER TABLE but before the version
// update would otherwise fail at every later open ("duplicate column name"),
// locking the user out of the profile; the column is added only when missing.
Result<void> step7(Database& db) {
  if (!workspaces_have_window_id(db)) {
    if (auto ok = db.exec(kStep7AddWindow); !ok) return ok;
  }
  return db.exec(kStep7);
}

Result<void> run_step(Database& db, int step) {
  switch (step) {
    case 2: return db.exec(kStep2);
    case 3: return db.exec(kStep3);
    case 4: return db.exec(kStep4);
    case 5: return db.exec(kStep5);
    case 6: return db.exec(kStep6);
    case 7: return step7(db);
    case 8: return db.exec(kStep8);
    case 9: return db.exec(kStep9);
    case 10: return db.exec(kStep10);
    case 11: return step11(db);
    default: return {};
  }
}

}  // namespace

Result<void> migrate(Database& db) {
  if (auto ok = db.exec(kBaseScript); !ok) return ok;
  int version = stored_version(db);
  if (version <= 0) {
    if (auto ok = seed_new_profile(db); !ok) return ok;
    version = 1;
  }
  for (int step = version + 1; step <= kSchemaVersion; ++step) {
    if (auto ok = run_step(db, step); !ok) return ok;
    if (auto ok = run_once(db, "UPDATE schema_version SET version = ?1", std::int64_t{step}); !ok) return ok;
  }
  return {};
}

}  // namespace storage
