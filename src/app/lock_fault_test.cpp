// A second connection that holds the profile's write lock: every command that
// writes fails with SQLite's "database is locked" while it is held, and once
// it is released the service writes again and reads what the other
// connection committed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/dispatch.h"
#include "rpc/json.h"
#include "storage/test_support.h"

namespace app {
namespace {

// A plain SQLite connection to the profile that takes the write lock and
// writes one setting without committing.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db_);
    EXPECT_EQ(exec("BEGIN EXCLUSIVE; INSERT INTO settings (key, value) VALUES ('other', 'committed');"), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~LockHolder() { sqlite3_close_v2(db_); }
  void commit() { EXPECT_EQ(exec("COMMIT"), SQLITE_OK) << sqlite3_errmsg(db_); }

 private:
  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  sqlite3* db_ = nullptr;
};

struct Case {
  const char* what;
  const char* cmd;
  rpc::Value args;
  bool fails;  // false: the command works around the lock and still answers
};

TEST(LockFaultTest, EveryKindOfWriteRecoversOnceTheLockIsReleased) {
  const Case kCases[] = {
      {"one write statement", "set_setting", {{"key", "k"}, {"value", "v"}}, true},
      {"a read, then a write", "set_site_allowlisted", {{"host", "example.com"}, {"allowlisted", true}}, true},
      {"reads and writes with triggers", "record_visit", {{"url", "https://example.com/"}}, true},
      {"a write into an indexed table", "add_bookmark", {{"url", "https://example.com/"}}, true},
      {"a loop of writes", "reorder_tabs", {{"workspaceId", "w"}, {"tabIds", rpc::Value::array({"t"})}}, true},
      {"a script", "vault_reset", rpc::Value::object(), true},
      {"several writes", "history_clear", rpc::Value::object(), true},
      {"an explicit transaction", "omnibox_suggestions", {{"query", "exa"}}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    storage::testing::TempDir dir;
    auto core = Core::open(dir.path());
    ASSERT_TRUE(core) << core.error();
    {
      // Waiting the full five seconds for each case would only slow the test.
      auto db = (*core)->db().lock();
      ASSERT_TRUE(db);
      sqlite3_busy_timeout((**db).handle(), 100);
    }
    LockHolder other(dir.path() / "orvanta.db");

    auto during = dispatch(**core, c.cmd, c.args);
    if (c.fails) {
      ASSERT_FALSE(during);
      EXPECT_EQ(during.error(), "database is locked");
    }
    // A read while the lock is held works and must not pin its snapshot.
    auto read = dispatch(**core, "get_setting", {{"key", "theme"}});
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->value(), "orvanta-park");

    other.commit();
    auto fresh = dispatch(**core, "get_setting", {{"key", "other"}});
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_EQ(fresh->value(), "committed");
    auto write = dispatch(**core, "set_setting", {{"key", "after"}, {"value", "1"}});
    EXPECT_TRUE(write) << write.error();
    auto db = (*core)->db().lock();
    ASSERT_TRUE(db);
    EXPECT_FALSE((**db).in_transaction());
  }
}

}  // namespace
}  // namespace app
