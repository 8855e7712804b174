// Helpers for tests that look at a profile database directly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/database.h"
#include "storage/migrations.h"

namespace storage::testing {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Opens `path` with plain SQLite, without migrating.
inline Database raw_open(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  sqlite3_open(path.c_str(), &raw);
  return Database(Connection(raw));
}

// The first column of the first row of `sql` as text ("<none>" when no row).
inline std::string query_text(Database& db, const std::string& sql) {
  auto stmt = db.prepare(sql);
  if (!stmt) return "<error: " + stmt.error() + ">";
  auto row = stmt->step();
  if (!row) return "<error: " + row.error() + ">";
  return *row ? stmt->text(0) : "<none>";
}

// Makes every `event` ("INSERT ON settings", "DELETE ON vault_settings")
// for which the SQL condition `when` holds fail with the error "write
// refused", through a trigger: a write that fails after others succeeded.
inline void refuse_writes(Database& db, std::string_view event, std::string_view when = "1") {
  std::string name = "refuse_" + std::string(event);
  std::ranges::replace(name, ' ', '_');
  const std::string sql = "CREATE TRIGGER " + name + " BEFORE " + std::string(event) + " WHEN " +
                          std::string(when) + " BEGIN SELECT RAISE(ABORT, 'write refused'); END";
  auto ok = db.exec(sql);
  ASSERT_TRUE(ok) << ok.error() << " in " << sql;
}

// A freshly migrated profile database in a temporary directory.
class TestProfile {
 public:
  TestProfile() {
    auto opened = open_profile(dir_.path() / "orvanta.db");
    if (!opened) {
      ADD_FAILURE() << opened.error();
      return;
    }
    db_.emplace(std::move(*opened));
  }

  Database& db() { return *db_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // Runs a script that must succeed.
  void exec(std::string_view sql) {
    auto ok = db_->exec(sql);
    ASSERT_TRUE(ok) << ok.error() << " in " << sql;
  }
  // The first column of the first row of `sql` ("<none>" when no row).
  std::string query(const std::string& sql) { return query_text(*db_, sql); }

 private:
  TempDir dir_;
  std::optional<Database> db_;
};

}  // namespace storage::testing
