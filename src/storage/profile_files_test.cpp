#include "storage/profile_files.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "storage/database.h"
#include "storage/test_support.h"

namespace storage {
namespace {

// Sets the process's umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 07777;
}

// What another program, or an older version of ours, left under the usual
// umask: a 0755 directory and 0644 database, log and shared-memory files.
// Its connection stays open so that the log files stay.
Connection make_old_profile(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms(0755));
  sqlite3* raw = nullptr;
  sqlite3_open((dir / "orvanta.db").c_str(), &raw);
  Connection conn(raw);
  sqlite3_exec(raw, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr,
               nullptr);
  return conn;
}

TEST(ProfileFilesTest, OnlyTheOwnerMayReadTheProfile) {
  const ScopedUmask usual(022);
  testing::TempDir root;
  struct Case {
    std::string name;
    bool old_profile;
  };
  for (const Case& c : {Case{"new profile", false}, Case{"old profile", true}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir = root.path() / c.name / "profile";
    Connection other;
    if (c.old_profile) {
      other = make_old_profile(dir);
      ASSERT_EQ(mode_of(dir / "orvanta.db-wal"), 0644u);
    }
    auto db = open_profile(dir / "orvanta.db");
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->exec("INSERT INTO settings (key, value) VALUES ('written', '1')"));
    EXPECT_EQ(mode_of(dir), 0700u);
    for (const char* file : {"orvanta.db", "orvanta.db-wal", "orvanta.db-shm"}) {
      SCOPED_TRACE(file);
      EXPECT_EQ(mode_of(dir / file), 0600u);
    }
    EXPECT_EQ(mode_of(root.path() / c.name), 0755u);  // a parent that is not the profile's own keeps its mode
  }
}

}  // namespace
}  // namespace storage
