// The ladder of schema migration steps: one row per step, in order. A new
// step is one more row (and its test); the schema version is the last row's.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace storage::migration_steps {

// A column the step adds before its script runs, unless the table already
// has it (SQLite's ALTER TABLE has no IF NOT EXISTS, and profiles that an
// earlier release left half-way through a step may hold it already).
struct AddColumn {
  std::string_view table;
  std::string_view column;
  std::string_view definition;
};

struct Step {
  int version;
  std::string_view script;  // one or more statements, safe to re-run
  AddColumn add_column = {};
};

inline constexpr std::string_view kStep2 = R"sql(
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

inline constexpr std::string_view kStep3 = R"sql(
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

inline constexpr std::string_view kStep4 = R"sql(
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

inline constexpr std::string_view kStep5 = R"sql(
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

inline constexpr std::string_view kStep6 = R"sql(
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

inline constexpr std::string_view kStep7 = R"sql(
UPDATE workspaces SET window_id = 'main' WHERE window_id IS NULL OR window_id = '';
CREATE INDEX IF NOT EXISTS idx_workspaces_window_id ON workspaces(window_id);
)sql";

// The product's former web home page, in both spellings.
inline constexpr std::string_view kStep8 =
    "UPDATE settings SET value = 'orvanta://manifest' WHERE key = 'home_url' "
    "AND value IN ('https://orvanta.com', 'https://orvanta.com/')";

inline constexpr std::string_view kStep9 =
    "UPDATE settings SET value = 'gemini-3.8-flash' "
    "WHERE value IN ('gemini-1.5-flash', 'gemini-2.0-flash', 'gemini-2.5-flash') "
    "AND (key = 'ai_model_gemini' OR (key = 'ai_model' AND EXISTS "
    "(SELECT 1 FROM settings WHERE key = 'ai_provider' AND value = 'gemini')))";

inline constexpr std::string_view kStep10 =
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
// The step rebuilds everything from the tables, so it can run again from its
// start.
inline constexpr std::string_view kStep11 = R"sql(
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
)sql";

// Ask AI settings of profiles that kept only the active provider's copies
// (`ai_provider`, `ai_model`, `ai_api_key`, `ai_base_url`) move into the
// provider's own keys. A key provider whose own key is blank takes the
// legacy key, and with it the legacy model when its own model is blank;
// Ollama, unless already marked ready, takes the legacy model and address
// where its own are blank and is marked ready, when either is not blank.
// Blank means empty after trimming the White_Space characters, as
// base::trim_unicode_whitespace trims them; the provider ids are those of
// ai_settings::kProviders (the tests of both compare). Nothing is written
// when there is nothing to move, so the step can run again.
inline constexpr std::string_view kStep12 = R"sql(
DROP TABLE IF EXISTS temp.ai_legacy;
CREATE TEMP TABLE ai_legacy AS
WITH blank_chars(c) AS (SELECT char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197,
                                    8198, 8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288)),
legacy(provider, model, api_key, base, ready) AS (SELECT
  (SELECT value FROM settings WHERE key = 'ai_provider'),
  coalesce((SELECT value FROM settings WHERE key = 'ai_model'), ''),
  coalesce((SELECT value FROM settings WHERE key = 'ai_api_key'), ''),
  coalesce((SELECT value FROM settings WHERE key = 'ai_base_url'), ''),
  coalesce((SELECT value FROM settings WHERE key = 'ai_ready_ollama'), ''))
SELECT provider, model, api_key, base, ready,
  trim(model, c) = '' AS model_blank,
  trim(api_key, c) = '' AS key_blank,
  trim(base, c) = '' AS base_blank,
  trim(coalesce((SELECT value FROM settings WHERE key = 'ai_model_' || provider), ''), c) = '' AS own_model_blank,
  trim(coalesce((SELECT value FROM settings WHERE key = 'ai_key_' || provider), ''), c) = '' AS own_key_blank,
  trim(coalesce((SELECT value FROM settings WHERE key = 'ai_base_' || provider), ''), c) = '' AS own_base_blank
FROM legacy, blank_chars;
INSERT INTO settings (key, value)
  SELECT 'ai_model_' || provider, model FROM ai_legacy
  WHERE provider IN ('gemini', 'groq', 'openai', 'anthropic', 'mistral')
    AND own_key_blank AND NOT key_blank AND own_model_blank
  ON CONFLICT(key) DO UPDATE SET value = excluded.value;
INSERT INTO settings (key, value)
  SELECT 'ai_key_' || provider, api_key FROM ai_legacy
  WHERE provider IN ('gemini', 'groq', 'openai', 'anthropic', 'mistral') AND own_key_blank AND NOT key_blank
  ON CONFLICT(key) DO UPDATE SET value = excluded.value;
INSERT INTO settings (key, value)
  SELECT 'ai_model_ollama', model FROM ai_legacy
  WHERE provider = 'ollama' AND ready <> '1' AND NOT (model_blank AND base_blank) AND own_model_blank
  ON CONFLICT(key) DO UPDATE SET value = excluded.value;
INSERT INTO settings (key, value)
  SELECT 'ai_base_ollama', base FROM ai_legacy
  WHERE provider = 'ollama' AND ready <> '1' AND NOT base_blank AND own_base_blank
  ON CONFLICT(key) DO UPDATE SET value = excluded.value;
INSERT INTO settings (key, value)
  SELECT 'ai_ready_ollama', '1' FROM ai_legacy
  WHERE provider = 'ollama' AND ready <> '1' AND NOT (model_blank AND base_blank)
  ON CONFLICT(key) DO UPDATE SET value = excluded.value;
DROP TABLE temp.ai_legacy;
)sql";

inline constexpr std::array kSteps{
    Step{2, kStep2},
    Step{3, kStep3},
    Step{4, kStep4},
    Step{5, kStep5},
    Step{6, kStep6},
    Step{7, kStep7, {"workspaces", "window_id", "TEXT NOT NULL DEFAULT 'main'"}},
    Step{8, kStep8},
    Step{9, kStep9},
    Step{10, kStep10},
    Step{11, kStep11},
    Step{12, kStep12},
};

// The versions run 2, 3, 4, ... without gaps: version 1 is the seeded profile.
constexpr bool versions_are_consecutive() {
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    if (kSteps[i].version != static_cast<int>(i) + 2) return false;
  }
  return true;
}
static_assert(versions_are_consecutive());

}  // namespace storage::migration_steps
