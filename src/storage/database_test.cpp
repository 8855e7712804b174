/*
 * Tests for the storage Database layer, run against profiles that open_profile creates in a
 * temporary directory and migrates, so the settings, bookmarks and search tables exist and the
 * seeded settings such as 'theme' are present. The cases cover how prepared statements are lent
 * from the cache (reset, unbound, evicted, held across turnover, and two leases of one SQL), how
 * empty and absent values bind, and blob views. They also cover durability across reopen, and the
 * state left after a statement fails on a constraint or under another connection's lock. The rest
 * cover error messages, nested transactions as savepoints, the row range and find_table's
 * not-found error.
 */
#include "storage/database.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

#include "storage/query.h"
#include "storage/test_support.h"

namespace storage {
namespace {

// The first lease ends after one step with "first" bound; the second prepare of the same SQL must
// read ?1 as NULL, so whatever statement it gets has been reset and its bindings cleared.
TEST(DatabaseTest, CachedStatementsComeBackResetAndUnbound) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  {
    auto stmt = db->prepare("SELECT ?1");
    ASSERT_TRUE(stmt);
    stmt->bind(1, std::string_view("first"));
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(stmt->text(0), "first");
  }  // left mid-result: the lease resets it
  auto again = db->prepare("SELECT ?1");
  ASSERT_TRUE(again);
  ASSERT_TRUE(*again->step());
  EXPECT_TRUE(again->is_null(0));
}

TEST(DatabaseTest, EmptyTextBindsAsTextNotNull) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  auto stmt = db->prepare("SELECT typeof(?1), typeof(?2), typeof(?3), ?4");
  ASSERT_TRUE(stmt);
  // An empty string_view and an empty std::string both bind as empty text, while an empty optional
  // binds as NULL; a string literal binds as text too.
  stmt->bind(1, std::string_view()).bind(2, std::optional<std::string>()).bind(3, std::string()).bind(4, "lit");
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(stmt->text(0), "text");
  EXPECT_EQ(stmt->text(1), "null");
  EXPECT_EQ(stmt->text(2), "text");
  EXPECT_EQ(stmt->text(3), "lit");
}

TEST(DatabaseTest, CacheEvictsLeastRecentlyUsed) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  // Twenty distinct SQL strings, each prepared twice (at i and i + 20), so a statement prepared
  // again after others must still give the right value: i = 27 runs "SELECT 7" and expects 7.
  for (int i = 0; i < 40; ++i) {
    auto stmt = db->prepare("SELECT " + std::to_string(i % 20));
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(stmt->integer(0), i % 20);
  }
}

// A lease stays valid however many other statements are prepared while it
// lives: its statement is neither finalised by the cache nor lent again.
TEST(DatabaseTest, HeldLeaseOutlivesCacheTurnover) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->exec("CREATE TABLE n (i INTEGER); INSERT INTO n VALUES (1), (2), (3);"));
  auto outer = db->prepare("SELECT i FROM n ORDER BY i");
  ASSERT_TRUE(outer);
  std::string seen;
  for (;;) {
    auto row = outer->step();
    ASSERT_TRUE(row) << row.error();
    if (!*row) break;
    const std::int64_t i = outer->integer(0);
    seen += std::to_string(i);
    // More distinct statements than the cache holds, while `outer` is lent.
    for (std::size_t k = 0; k < 2 * Database::kCacheSize; ++k) {
      // Each inner statement adds its own k to the bound row value: on row i = 2 with k = 3 it
      // must return 5.
      auto inner = db->prepare("SELECT " + std::to_string(k) + " + ?1");
      ASSERT_TRUE(inner);
      inner->bind(1, i);
      ASSERT_TRUE(inner->step().value_or(false));
      EXPECT_EQ(inner->integer(0), static_cast<std::int64_t>(k) + i);
    }
    // The same SQL again: a statement of its own, not the one being stepped.
    auto same = db->prepare("SELECT i FROM n ORDER BY i");
    ASSERT_TRUE(same);
    ASSERT_TRUE(same->step().value_or(false));
    // same starts at the first row, 1, whichever row outer stands on, so the two do not share a
    // statement.
    EXPECT_EQ(same->integer(0), 1);
  }
  // All three rows in order show that outer was neither reset nor finalised by the prepares made
  // while it was stepping.
  EXPECT_EQ(seen, "123");
}

TEST(DatabaseTest, TwoLeasesOfTheSameSqlKeepTheirOwnBindings) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  auto first = db->prepare("SELECT ?1");
  // Both leases are alive at once, so each needs a statement of its own.
  auto second = db->prepare("SELECT ?1");
  ASSERT_TRUE(first && second);
  first->bind(1, std::string_view("first"));
  second->bind(1, std::string_view("second"));
  ASSERT_TRUE(first->step().value_or(false));
  ASSERT_TRUE(second->step().value_or(false));
  EXPECT_EQ(first->text(0), "first");
  EXPECT_EQ(second->text(0), "second");
}

TEST(DatabaseTest, BlobViewSeesTheStoredBytes) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  auto stmt = db->prepare("SELECT ?1, zeroblob(0), NULL");
  ASSERT_TRUE(stmt);
  // The explicit length 3 keeps the bytes after the NUL in the bound blob.
  stmt->bind_blob(1, std::string_view("a\0b", 3));
  ASSERT_TRUE(stmt->step().value_or(false));
  EXPECT_EQ(stmt->blob_view(0), std::string_view("a\0b", 3));
  // An empty blob and a NULL column both read as an empty view.
  EXPECT_TRUE(stmt->blob_view(1).empty());
  EXPECT_TRUE(stmt->blob_view(2).empty());
}

TEST(DatabaseTest, CommittedRowsSurviveReopen) {
  testing::TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  {
    auto db = open_profile(path);
    ASSERT_TRUE(db);
    // The settings table exists because open_profile migrated the new file.
    ASSERT_TRUE(db->exec("INSERT INTO settings VALUES ('k', 'v');"));
  }
  // Closing the last connection folds the write-ahead log into the file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "orvanta.db-wal"));
  auto db = open_profile(path);
  ASSERT_TRUE(db);
  // The row read through a new connection after reopen was written to disk, not only kept by the
  // first connection.
  EXPECT_EQ(testing::query_text(*db, "SELECT value FROM settings WHERE key = 'k'"), "v");
}

TEST(DatabaseTest, FailedStatementLeavesNoStaleSnapshot) {
  testing::TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  auto db = open_profile(path);
  ASSERT_TRUE(db);
  // The trigger makes a bookmark insert also write the FTS5 table, so the failing insert below has
  // trigger work to undo.
  ASSERT_TRUE(db->exec(R"sql(
    CREATE VIRTUAL TABLE bm_search USING fts5(url, content='bookmarks', content_rowid='rowid');
    CREATE TRIGGER bm_search_insert AFTER INSERT ON bookmarks BEGIN
      INSERT INTO bm_search(rowid, url) VALUES (new.rowid, new.url);
    END;
  )sql"));
  auto insert = db->prepare(
      "INSERT INTO bookmarks (id, workspace_id, url, created_at) VALUES ('b', 'no-such-workspace', 'u', 't')");
  ASSERT_TRUE(insert);
  // The workspace does not exist, so the foreign key check fails the statement.
  EXPECT_EQ(insert->run().error(), "FOREIGN KEY constraint failed");
  {
    Database other = testing::raw_open(path);
    // The second connection's row has no workspace_id, which the nullable column and its foreign
    // key allow.
    ASSERT_TRUE(other.exec("INSERT INTO bookmarks (id, url, created_at) VALUES ('c', 'v', 't');"));
  }
  // Only 'c' appears: 'b' was never stored, and db holds no snapshot from before the other
  // connection's commit.
  EXPECT_EQ(testing::query_text(*db, "SELECT group_concat(id) FROM bookmarks"), "c");
}

// Another connection holds the write lock while a write fails here as busy
// and a read runs: once the lock is released, writes work again and reads see
// what the other connection committed.
TEST(DatabaseTest, FailedWriteUnderAnotherLockKeepsNoTransaction) {
  // Each case writes in a different way: a prepared statement, a multi-statement script, an
  // explicit transaction, and a write whose rows come back through step.
  struct Case {
    const char* what;
    Result<void> (*write)(Database&);
  };
  const Case kCases[] = {
      {"statement", [](Database& db) -> Result<void> {
         auto stmt = db.prepare("INSERT INTO settings (key, value) VALUES ('mine', '1')");
         if (!stmt) return fail(stmt.error());
         return stmt->run();
       }},
      {"script", [](Database& db) { return db.exec("INSERT INTO settings VALUES ('a', '1'); DELETE FROM settings;"); }},
      {"transaction", [](Database& db) {
         return db.exec("BEGIN IMMEDIATE; INSERT INTO settings VALUES ('a', '1'); COMMIT;");
       }},
      {"write that returns rows", [](Database& db) -> Result<void> {
         auto stmt = db.prepare("UPDATE settings SET value = value RETURNING key");
         if (!stmt) return fail(stmt.error());
         auto row = stmt->step();
         if (!row) return fail(std::move(row).error());
         return {};
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const auto path = dir.path() / "orvanta.db";
    auto db = open_profile(path);
    ASSERT_TRUE(db);
    // A 50 ms busy timeout makes the locked write fail quickly instead of waiting.
    sqlite3_busy_timeout(db->handle(), 50);
    Database other = testing::raw_open(path);
    // other keeps its exclusive transaction open, so every write from db is refused until the
    // COMMIT below.
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('other', 'committed');"));

    auto write = c.write(*db);
    ASSERT_FALSE(write);
    EXPECT_EQ(write.error(), "database is locked");
    // A write that fails as busy must not leave db inside a transaction.
    EXPECT_FALSE(db->in_transaction());
    // Reads still work under the other lock and see the seeded theme.
    EXPECT_EQ(testing::query_text(*db, "SELECT value FROM settings WHERE key = 'theme'"), "orvanta-park");

    ASSERT_TRUE(other.exec("COMMIT;"));
    // After the commit, db reads the other connection's row, so it kept no stale read state.
    EXPECT_EQ(testing::query_text(*db, "SELECT value FROM settings WHERE key = 'other'"), "committed");
    // The same write now succeeds and again leaves no transaction open.
    auto again = c.write(*db);
    EXPECT_TRUE(again) << again.error();
    EXPECT_FALSE(db->in_transaction());
  }
}

TEST(DatabaseTest, ErrorsCarrySqliteMessage) {
  testing::TempDir dir;
  auto db = open_profile(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  auto stmt = db->prepare("SELECT * FROM no_such_table");
  ASSERT_FALSE(stmt);
  // The error text is SQLite's own message, and its kind is storage.
  EXPECT_EQ(stmt.error(), "no such table: no_such_table");
  EXPECT_TRUE(stmt.error().is_storage());
  auto insert = db->prepare("INSERT INTO settings (key, value) VALUES (?1, NULL)");
  ASSERT_TRUE(insert);
  insert->bind(1, std::string_view("k"));
  auto run = insert->run();
  EXPECT_EQ(run.error(), "NOT NULL constraint failed: settings.value");
  EXPECT_TRUE(run.error().is_storage());
  auto script = db->exec("INSERT INTO settings (key, value) VALUES ('k', NULL)");
  // An error from exec carries the storage kind as well.
  EXPECT_TRUE(script.error().is_storage());
}

// A Transaction begun inside another is a savepoint: ending it without a
// commit undoes its own writes only, committing it leaves its writes to the
// outer transaction, and the outer one ending without a commit undoes all.
TEST(DatabaseTest, NestedTransactionsAreSavepointsOfTheOuterOne) {
  testing::TestProfile p;
  Database& db = p.db();
  // Each write inserts one key with an empty value through exec.
  const auto write = [&](std::string_view key) {
    ASSERT_TRUE(db.exec(fmt::format("INSERT INTO settings (key, value) VALUES ('{}', '')", key)));
  };
  {
    auto outer = Transaction::begin(db);
    ASSERT_TRUE(outer);
    write("outer");
    {
      // undone ends without a commit, so as a savepoint it undoes only its own 'undone' row.
      auto undone = Transaction::begin(db);
      ASSERT_TRUE(undone);
      write("undone");
    }
    {
      auto kept = Transaction::begin(db);
      ASSERT_TRUE(kept);
      write("kept");
      ASSERT_TRUE(kept->commit());
    }
    // Committing kept's savepoint leaves the outer transaction open.
    EXPECT_TRUE(db.in_transaction());
    ASSERT_TRUE(outer->commit());
  }
  {
    auto dropped = Transaction::begin(db);
    ASSERT_TRUE(dropped);
    // inner commits into dropped, which then ends without a commit, so 'dropped' is undone too.
    auto inner = Transaction::begin(db);
    ASSERT_TRUE(inner);
    write("dropped");
    ASSERT_TRUE(inner->commit());
  }
  EXPECT_FALSE(db.in_transaction());
  // Only kept and outer remain, sorted and joined by commas.
  EXPECT_EQ(p.query("SELECT group_concat(key) FROM (SELECT key FROM settings "
                    "WHERE key IN ('outer', 'undone', 'kept', 'dropped') ORDER BY key)"),
            "kept,outer");
}

// The range steps as the loop walks it; a failing step ends the loop and is
// kept for status().
TEST(DatabaseTest, RowRangeWalksTheRowsAndKeepsAStepError) {
  testing::TestProfile p;
  struct Case {
    const char* third;  // the third row's value
    std::vector<std::int64_t> want;
    const char* error;  // "" when the walk completes
  };
  const Case kCases[] = {
      {"3", {1, 2, 3}, ""},
      {"-9223372036854775807 - 1", {1, 2}, "integer overflow"},  // abs() fails on it
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.third);
    // The third value is pasted into the SQL; in the second case it is the smallest 64-bit
    // integer, so the walk yields 1 and 2 and then stops.
    auto stmt = p.db().prepare(fmt::format("SELECT abs(column1) FROM (VALUES (1), (2), ({}))", c.third));
    ASSERT_TRUE(stmt) << stmt.error();
    std::vector<std::int64_t> seen;
    auto rows = stmt->rows();
    // The loop ends the same way on a failed step as at the last row; only status() tells the two
    // apart.
    for (const Statement& row : rows) seen.push_back(row.integer(0));
    EXPECT_EQ(seen, c.want);
    auto status = rows.status();
    // Success maps to "" so that both cases compare against a single error string.
    EXPECT_EQ(status ? "" : status.error(), c.error);
  }
}

TEST(QueryTest, MissingRowsAndTablesAreNotFound) {
  testing::TestProfile p;
  EXPECT_TRUE(find_table(p.db(), "settings"));
  // history_text is the FTS5 table that migration step 11 creates.
  EXPECT_TRUE(find_table(p.db(), "history_text"));  // a virtual table
  p.exec("DROP TABLE history_text");
  auto missing = find_table(p.db(), "history_text");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is_not_found());
  // A missing table is reported with the not-found kind and a fixed message, not a storage error.
  EXPECT_EQ(missing.error(), "Query returned no rows");
}

}  // namespace
}  // namespace storage
