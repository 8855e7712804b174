/*
 * Tests for open_profile and migrate, run on real SQLite files. Each test gets its own TempDir and
 * usually builds an old profile first with raw_open, which skips migration. It then opens that
 * profile with open_profile, which runs the migration steps, and checks the resulting rows and
 * schema with query_text. make_old_profile writes the base tables at a chosen stored version.
 * kTablesOfStepTwo adds the tables that a profile already has once step 2 has run, so a profile
 * set at a later version looks real to the steps above it.
 */
#include "storage/migrations.h"

#include <gtest/gtest.h>

#include <fstream>

#include "storage/database.h"
#include "storage/test_support.h"

namespace storage {
namespace {

using testing::query_text;
using testing::raw_open;
using testing::TempDir;

// The tables besides the base ones that the ladder's later steps rely on.
constexpr const char* kTablesOfStepTwo =
    "CREATE TABLE tabs (id TEXT PRIMARY KEY NOT NULL, workspace_id TEXT NOT NULL);"
    "CREATE TABLE bookmarks (id TEXT PRIMARY KEY NOT NULL, workspace_id TEXT, url TEXT NOT NULL, "
    "title TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL);"
    "CREATE TABLE browsing_history (id TEXT PRIMARY KEY NOT NULL, url TEXT NOT NULL, "
    "title TEXT NOT NULL DEFAULT '', visited_at TEXT NOT NULL, workspace_id TEXT);";

// query_text returns text, so the version is compared as a string. group_concat(version) equals it
// only when schema_version holds exactly one row; a leftover row 3 beside the current version
// would read "3,<current>".
const std::string kVersion = std::to_string(kSchemaVersion);

// The base tables as the earliest profiles had them, at `version`.
void make_old_profile(const std::filesystem::path& path, int version, const std::string& extra_sql) {
  // raw_open does not migrate, so the file holds exactly what is written below. The single
  // workspace 'w1', named Work with sort_order 3, lets later checks see that steps keep existing
  // rows.
  Database db = raw_open(path);
  // An ASSERT in this void helper returns only from the helper, so the calling test goes on and
  // fails in its later checks.
  ASSERT_TRUE(db.exec(R"sql(
    CREATE TABLE schema_version (version INTEGER NOT NULL);
    CREATE TABLE workspaces (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,
      sort_order INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL);
    CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
    INSERT INTO workspaces VALUES ('w1', 'Work', 3, '2020-01-01T00:00:00+00:00');
  )sql"));
  // The version row is written on its own so each caller can choose the stored version that
  // decides which steps run.
  ASSERT_TRUE(db.exec("INSERT INTO schema_version VALUES (" + std::to_string(version) + ");"));
  // extra_sql runs after the version row, so a trigger created here is in place before
  // open_profile starts migrating.
  if (!extra_sql.empty()) {
    ASSERT_TRUE(db.exec(extra_sql));
  }
}

// The "sub" directory does not exist beforehand, so a successful open shows that the missing
// directory gets created.
TEST(MigrateTest, NewProfileIsSeeded) {
  TempDir dir;
  auto db = open_profile(dir.path() / "sub" / "orvanta.db");
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(query_text(*db, "SELECT group_concat(version) FROM schema_version"), kVersion);
  // Bare columns next to count(*) aggregate to one row; "Personal|0|main|1" holds only when that
  // workspace is the only one.
  EXPECT_EQ(query_text(*db, "SELECT name || '|' || sort_order || '|' || window_id || '|' || count(*) FROM workspaces"),
            "Personal|0|main|1");
  // The same count of 18 is expected after a reopen and after seeding a row-less version table, so
  // a change to the defaults touches all three tests.
  EXPECT_EQ(query_text(*db, "SELECT count(*) FROM settings"), "18");
  EXPECT_EQ(query_text(*db, "SELECT value FROM settings WHERE key = 'home_shortcuts_visible'"), "1");
  EXPECT_EQ(query_text(*db, "SELECT value FROM settings WHERE key = 'ad_block_allowlist'"), "");
  EXPECT_EQ(query_text(*db, "PRAGMA foreign_keys"), "1");
  EXPECT_EQ(query_text(*db, "PRAGMA journal_mode"), "wal");
  // Ten names are listed, so a count of 10 means every one of these tables and indexes exists.
  EXPECT_EQ(query_text(*db, "SELECT count(*) FROM sqlite_master WHERE name IN ('browsing_history', "
                            "'extensions', 'extension_storage', 'vault_settings', 'vault_entries', "
                            "'home_shortcuts', 'vault_passkeys', 'idx_vault_passkeys_rp_id', "
                            "'idx_workspaces_window_id', 'idx_browsing_history_visited_at')"),
            "10");
}

// A second open must neither reseed nor overwrite. The theme edited through a raw connection
// between the two opens must keep its value, and the counts must not grow.
TEST(MigrateTest, ReopeningChangesNothing) {
  TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  ASSERT_TRUE(open_profile(path));
  {
    // The block closes this raw connection before the profile is opened again.
    Database db = raw_open(path);
    ASSERT_TRUE(db.exec("UPDATE settings SET value = 'x' WHERE key = 'theme';"));
  }
  auto db = open_profile(path);
  ASSERT_TRUE(db);
  EXPECT_EQ(query_text(*db, "SELECT count(*) FROM workspaces"), "1");
  EXPECT_EQ(query_text(*db, "SELECT count(*) FROM settings"), "18");
  EXPECT_EQ(query_text(*db, "SELECT value FROM settings WHERE key = 'theme'"), "x");
}

// Each case sets a stored version and the tables a profile at that version would already have.
// migrate then runs only the steps numbered above it, and a query checks what those steps left
// behind.
TEST(MigrateTest, LadderStepsChangeOnlyWhatTheyOwn) {
  struct Case {
    const char* name;
    int version;
    std::string setup;
    std::string query;
    std::string want;
  };
  // Queries order by key, so the values are compared in a fixed order. In the first renaming case,
  // ai_model and the provider-specific model key change, while the unrelated key 'other', which
  // sorts last, keeps its old value.
  const Case cases[] = {
      {"v1 gains history, keeps its retention settings", 1,
       "INSERT INTO settings VALUES ('history_retention_days', '30'), ('history_auto_clear_enabled', '0');",
       "SELECT (SELECT group_concat(value, ',') FROM (SELECT value FROM settings WHERE key LIKE 'history_%' "
       "ORDER BY key)) || '|' || (SELECT count(*) FROM browsing_history)",
       "0,30|0"},
      {"v1 seeds nothing but history and shortcut flags", 1, "",
       "SELECT group_concat(key, ',') FROM (SELECT key FROM settings ORDER BY key)",
       "history_auto_clear_enabled,history_retention_days,home_shortcuts_visible"},
      {"v6 workspaces join the main window", 6, "",
       "SELECT name || '|' || sort_order || '|' || window_id FROM workspaces", "Work|3|main"},
      {"v7 moves the former home page", 7, "INSERT INTO settings VALUES ('home_url', 'https://orvanta.com/');",
       "SELECT value FROM settings WHERE key = 'home_url'", "orvanta://manifest"},
      {"v7 keeps a chosen home page", 7, "INSERT INTO settings VALUES ('home_url', 'https://example.org/');",
       "SELECT value FROM settings WHERE key = 'home_url'", "https://example.org/"},
      {"v8 renames gemini models of the gemini provider", 8,
       "INSERT INTO settings VALUES ('ai_provider', 'gemini'), ('ai_model', 'gemini-2.0-flash'), "
       "('ai_model_gemini', 'gemini-1.5-flash'), ('other', 'gemini-2.0-flash');",
       "SELECT group_concat(value, ',') FROM (SELECT value FROM settings WHERE key <> 'ai_provider' ORDER BY key)",
       "gemini-3.8-flash,gemini-3.8-flash,gemini-2.0-flash"},
      {"v8 keeps ai_model of another provider", 8,
       "INSERT INTO settings VALUES ('ai_provider', 'openai'), ('ai_model', 'gemini-2.0-flash');",
       "SELECT value FROM settings WHERE key = 'ai_model'", "gemini-2.0-flash"},
      {"v9 renames groq models", 9,
       "INSERT INTO settings VALUES ('ai_provider', 'groq'), ('ai_model', 'llama-3.1-8b-instant'), "
       "('ai_model_groq', 'llama-3.3-70b-versatile'), ('ai_model_gemini', 'llama-3.1-8b-instant');",
       "SELECT group_concat(value, ',') FROM (SELECT value FROM settings WHERE key <> 'ai_provider' ORDER BY key)",
       "openai/gpt-oss-120b,llama-3.1-8b-instant,openai/gpt-oss-120b"},
      {"v10 indexes existing rows for suggestions and drops the earlier index", 10,
       "INSERT INTO browsing_history VALUES ('h1', 'https://a.example/', 'Alpha', 't', NULL);"
       "INSERT INTO bookmarks VALUES ('b1', NULL, 'https://b.example/', 'Beta', 't');"
       "CREATE VIRTUAL TABLE history_search USING fts5(url, title, tokenize='trigram');"
       "CREATE TRIGGER history_search_insert AFTER INSERT ON browsing_history BEGIN SELECT 1; END;",
       "SELECT (SELECT group_concat(rowid) FROM history_text WHERE history_text MATCH 'alp') || '|' || "
       "(SELECT group_concat(rowid) FROM bookmark_text WHERE bookmark_text MATCH 'eta') || '|' || "
       "(SELECT count(*) FROM sqlite_master WHERE name LIKE 'history_search%') || '|' || "
       "(SELECT count(*) FROM sqlite_master WHERE type = 'trigger')",
       "1|1|0|6"},
      {"v11 moves the single-provider Ask AI settings into the provider's own", 11,
       "INSERT INTO settings VALUES ('ai_provider', 'openai'), ('ai_api_key', 'sk-1'), ('ai_model', 'gpt-4o');",
       "SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM settings WHERE key LIKE 'ai%' ORDER BY key)",
       "ai_api_key=sk-1,ai_key_openai=sk-1,ai_model=gpt-4o,ai_model_openai=gpt-4o,ai_provider=openai"},
      {"v11 makes a configured Ollama ready", 11,
       "INSERT INTO settings VALUES ('ai_provider', 'ollama'), ('ai_base_url', 'http://h:1'), "
       "('ai_model_ollama', 'phi3');",
       "SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM settings WHERE key LIKE 'ai%' ORDER BY key)",
       "ai_base_ollama=http://h:1,ai_base_url=http://h:1,ai_model_ollama=phi3,ai_provider=ollama,ai_ready_ollama=1"},
  };
  // Every case gets its own directory and file, so no case sees another's profile.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir.path() / "orvanta.db";
    std::string setup;
    // Tables that earlier steps would have made, so that later steps apply.
    if (c.version >= 2) setup += kTablesOfStepTwo;
    // Profiles at version 7 or above already carry the window_id column that step 7 adds.
    if (c.version >= 7) setup += "ALTER TABLE workspaces ADD COLUMN window_id TEXT NOT NULL DEFAULT 'main';";
    // The case's own rows come last, so they can go into the tables created just above.
    setup += c.setup;
    make_old_profile(path, c.version, setup);
    auto db = open_profile(path);
    ASSERT_TRUE(db) << db.error();
    EXPECT_EQ(query_text(*db, "SELECT group_concat(version) FROM schema_version"), kVersion);
    // An old profile that already has a workspace keeps exactly that one; no Personal workspace is
    // added.
    EXPECT_EQ(query_text(*db, "SELECT count(*) FROM workspaces"), "1");
    EXPECT_EQ(query_text(*db, c.query), c.want);
  }
}

// Opening a current profile only reads: no frame reaches the write-ahead log
// and the file stays byte for byte the same.
TEST(MigrateTest, ReopeningWritesNothing) {
  // Rows in history and bookmarks make sure that a reopen which rebuilt anything derived from them
  // would show up as a write.
  TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  {
    // This scope ends the first connection, so the file is read after it closes.
    auto db = open_profile(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("INSERT INTO browsing_history (id, url, title, visited_at) VALUES ('h', 'https://a/', 'A', 't');"
                         "INSERT INTO bookmarks (id, url, title, created_at) VALUES ('b', 'https://b/', 'B', 't');"));
  }
  // Reads the whole file as raw bytes for an exact comparison.
  auto read_all = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = read_all(path);
  auto db = open_profile(path);
  ASSERT_TRUE(db);
  auto wal = path;
  wal += "-wal";
  // The log must be either absent or empty, so no frame was written by the second open.
  EXPECT_EQ(std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0u, 0u);
  EXPECT_EQ(read_all(path), before);
}

// A schema_version table with no row is handled like a new profile. The Personal workspace is
// added beside Work, and the existing 'theme' value is kept rather than replaced by a default. The
// total stays 18, so the existing key counts as one of the seeded settings instead of making a
// 19th.
TEST(MigrateTest, VersionTableWithoutRowCountsAsNewProfile) {
  TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  // The version row is deleted right away, so the 0 passed here never takes effect.
  make_old_profile(path, 0, "DELETE FROM schema_version; INSERT INTO settings VALUES ('theme', 'mine');");
  auto db = open_profile(path);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(query_text(*db, "SELECT group_concat(version) FROM schema_version"), kVersion);
  EXPECT_EQ(query_text(*db, "SELECT count(*) || ',' || sum(name = 'Personal') FROM workspaces"), "2,1");
  EXPECT_EQ(query_text(*db, "SELECT value FROM settings WHERE key = 'theme'"), "mine");
  EXPECT_EQ(query_text(*db, "SELECT count(*) FROM settings"), "18");
}

// The profile claims version 6 but its workspaces already have window_id, blanked to ''. Step 7
// must accept the existing column and still leave 'main'.
TEST(MigrateTest, RecoversFromStepSevenStoppedAfterItsAlter) {
  TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  make_old_profile(path, 6,
                   std::string(kTablesOfStepTwo) +
                   "ALTER TABLE workspaces ADD COLUMN window_id TEXT NOT NULL DEFAULT 'main';"
                   "UPDATE workspaces SET window_id = '';");
  auto db = open_profile(path);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(query_text(*db, "SELECT window_id FROM workspaces"), "main");
  EXPECT_EQ(query_text(*db, "SELECT version FROM schema_version"), kVersion);
}

// A step that fails halfway leaves neither its first changes nor a new
// version behind; the next open runs it again from its start.
TEST(MigrateTest, FailedStepIsUndoneAndRetried) {
  // step 2 creates browsing_history first, so the trigger makes it fail after a change has already
  // been made.
  TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  // Step 2 creates browsing_history, then inserts a setting that this trigger
  // refuses.
  make_old_profile(path, 1,
                   "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN new.key = 'history_auto_clear_enabled' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  {
    auto db = open_profile(path);
    ASSERT_FALSE(db);
    // The error is the RAISE message passed through unchanged.
    EXPECT_EQ(db.error(), "refused");
  }
  {
    // A raw connection inspects the file without starting another migration.
    Database raw = raw_open(path);
    EXPECT_EQ(query_text(raw, "SELECT version FROM schema_version"), "1");
    // The table created before the failing insert is gone, so the whole step was undone with it.
    EXPECT_EQ(query_text(raw, "SELECT count(*) FROM sqlite_schema WHERE name = 'browsing_history'"), "0");
    // With the trigger gone, the next open can run step 2 to its end.
    ASSERT_TRUE(raw.exec("DROP TRIGGER refuse;"));
  }
  auto db = open_profile(path);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(query_text(*db, "SELECT version FROM schema_version"), kVersion);
  // The refused setting now exists, which shows step 2 ran again from its start.
  EXPECT_EQ(query_text(*db, "SELECT value FROM settings WHERE key = 'history_auto_clear_enabled'"), "1");
}

// Deleting a workspace removes its tabs and sets the workspace_id of its bookmarks and history to
// NULL. This depends on foreign_keys being on, as NewProfileIsSeeded checks.
TEST(MigrateTest, ForeignKeysCascadeAndNullify) {
  TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->exec(R"sql(
    INSERT INTO workspaces (id, name, created_at) VALUES ('w', 'W', 't');
    INSERT INTO tabs (id, workspace_id, url, created_at, updated_at) VALUES ('t1', 'w', 'u', 't', 't');
    INSERT INTO bookmarks (id, workspace_id, url, created_at) VALUES ('b1', 'w', 'u', 't');
    INSERT INTO browsing_history (id, url, visited_at, workspace_id) VALUES ('h1', 'u', 't', 'w');
    DELETE FROM workspaces WHERE id = 'w';
  )sql"));
  EXPECT_EQ(query_text(*db, "SELECT count(*) FROM tabs"), "0");
  EXPECT_EQ(query_text(*db, "SELECT ifnull(workspace_id, 'NULL') FROM bookmarks"), "NULL");
  EXPECT_EQ(query_text(*db, "SELECT ifnull(workspace_id, 'NULL') FROM browsing_history"), "NULL");
}

TEST(MigrateTest, UnopenablePathFails) {
  TempDir dir;
  const auto file = dir.path() / "plain";
  { Database db = raw_open(file); }  // a regular file where a directory is needed
  // The database path lies beneath a regular file, so the open cannot succeed, and the error is
  // SQLite's own text.
  auto db = open_profile(file / "orvanta.db");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error(), "unable to open database file");
}

}  // namespace
}  // namespace storage
