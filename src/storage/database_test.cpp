#include "storage/database.h"

#include <gtest/gtest.h>

#include "storage/test_support.h"

namespace storage {
namespace {

TEST(DatabaseTest, CachedStatementsComeBackResetAndUnbound) {
  testing::TempDir dir;
  auto db = Database::open(dir.path() / "orvanta.db");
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
  auto db = Database::open(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  auto stmt = db->prepare("SELECT typeof(?1), typeof(?2), typeof(?3), ?4");
  ASSERT_TRUE(stmt);
  stmt->bind(1, std::string_view()).bind(2, std::optional<std::string>()).bind(3, std::string()).bind(4, "lit");
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(stmt->text(0), "text");
  EXPECT_EQ(stmt->text(1), "null");
  EXPECT_EQ(stmt->text(2), "text");
  EXPECT_EQ(stmt->text(3), "lit");
}

TEST(DatabaseTest, CacheEvictsLeastRecentlyUsed) {
  testing::TempDir dir;
  auto db = Database::open(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  for (int i = 0; i < 40; ++i) {
    auto stmt = db->prepare("SELECT " + std::to_string(i % 20));
    ASSERT_TRUE(stmt);
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(stmt->integer(0), i % 20);
  }
}

TEST(DatabaseTest, CommittedRowsSurviveReopen) {
  testing::TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  {
    auto db = Database::open(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("INSERT INTO settings VALUES ('k', 'v');"));
  }
  // Closing the last connection folds the write-ahead log into the file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "orvanta.db-wal"));
  auto db = Database::open(path);
  ASSERT_TRUE(db);
  EXPECT_EQ(testing::query_text(*db, "SELECT value FROM settings WHERE key = 'k'"), "v");
}

TEST(DatabaseTest, FailedStatementLeavesNoStaleSnapshot) {
  testing::TempDir dir;
  const auto path = dir.path() / "orvanta.db";
  auto db = Database::open(path);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->exec(R"sql(
    CREATE VIRTUAL TABLE bm_search USING fts5(url, content='bookmarks', content_rowid='rowid');
    CREATE TRIGGER bm_search_insert AFTER INSERT ON bookmarks BEGIN
      INSERT INTO bm_search(rowid, url) VALUES (new.rowid, new.url);
    END;
  )sql"));
  auto insert = db->prepare(
      "INSERT INTO bookmarks (id, workspace_id, url, created_at) VALUES ('b', 'no-such-workspace', 'u', 't')");
  ASSERT_TRUE(insert);
  EXPECT_EQ(insert->run().error(), "FOREIGN KEY constraint failed");
  {
    Database other = testing::raw_open(path);
    ASSERT_TRUE(other.exec("INSERT INTO bookmarks (id, url, created_at) VALUES ('c', 'v', 't');"));
  }
  EXPECT_EQ(testing::query_text(*db, "SELECT group_concat(id) FROM bookmarks"), "c");
}

TEST(DatabaseTest, ErrorsCarrySqliteMessage) {
  testing::TempDir dir;
  auto db = Database::open(dir.path() / "orvanta.db");
  ASSERT_TRUE(db);
  auto stmt = db->prepare("SELECT * FROM no_such_table");
  ASSERT_FALSE(stmt);
  EXPECT_EQ(stmt.error(), "no such table: no_such_table");
  auto insert = db->prepare("INSERT INTO settings (key, value) VALUES (?1, NULL)");
  ASSERT_TRUE(insert);
  insert->bind(1, std::string_view("k"));
  EXPECT_EQ(insert->run().error(), "NOT NULL constraint failed: settings.value");
}

}  // namespace
}  // namespace storage
