// The profile stays an ordinary SQLite file: the stock `sqlite3` shell (no
// functions, collations or tokenizers of ours) can insert, update and delete
// history and bookmark rows, and the service's address-bar suggestions see
// exactly those changes afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "process.h"

namespace e2e {
namespace {

// Runs `sql` through the sqlite3 shell on `db`; its exit status.
int run_sqlite_shell(const std::filesystem::path& db, const std::string& sql, const std::filesystem::path& dir) {
  // `.bail on` makes the shell stop at the first failing statement and exit non-zero, so a
  // rejected statement fails the test instead of leaving the later edits half applied.
  const auto script = dir / "script.sql";
  std::ofstream(script) << ".bail on\n" << sql;
  // Paths are wrapped in single quotes for the shell, and stderr is merged into stdout so that
  // shell errors appear in the test log. std::system returns 0 only when the shell exits with 0.
  const std::string command = "sqlite3 '" + db.string() + "' < '" + script.string() + "' 2>&1";
  return std::system(command.c_str());
}

std::string ask(Process& p, int id, const std::string& query) {
  // The query is spliced into the JSON text unescaped, so it must contain no quotes, backslashes
  // or control characters.
  p.write(R"({"id":)" + std::to_string(id) + R"(,"cmd":"omnibox_suggestions","args":{"query":")" + query + "\"}}\n");
  // A missing reply becomes a marker string, so the comparison that follows fails with readable
  // output.
  return p.read_line().value_or("<no answer>");
}

TEST(StockSqliteTest, RowsWrittenByTheSqliteShellAreSuggested) {
  ASSERT_EQ(std::system("sqlite3 -version > /dev/null 2>&1"), 0) << "the sqlite3 shell is needed (scripts/install-deps.sh)";
  TempDir dir;
  {
    // The first run sits in its own block so that the service has exited, with status 0, before
    // the shell opens the database.
    Process p(service_binary(), {"--data-dir", dir.path().string()});
    ASSERT_TRUE(p.read_line());
    // This row's URL contains zq. The shell script deletes it, so the later 'service' query must
    // come back empty.
    p.write(R"({"id":1,"cmd":"record_visit","args":{"url":"https://service.example/zq","title":"By the service"}})" "\n");
    ASSERT_EQ(p.read_line(), R"({"id":1,"ok":{"recorded":true}})");
    p.close_input();
    ASSERT_EQ(p.wait(), 0);
  }
  // The two integrity-check commands make SQLite compare the full-text indexes with the rows.
  // Because of `.bail on`, the script exits non-zero if the shell's edits left them out of step.
  ASSERT_EQ(run_sqlite_shell(dir.path() / "orvanta.db", R"sql(
    INSERT INTO browsing_history (id, url, title, visited_at) VALUES
      ('s1', 'https://shell.example/zq/one', 'Shell Ünïcode жук', '2026-03-01T10:00:00+00:00'),
      ('s2', 'https://shell.example/two', 'Two', '2026-03-01T10:00:01+00:00'),
      ('s3', 'https://shell.example/three', 'Three', '2026-03-01T10:00:02+00:00');
    UPDATE browsing_history SET title = 'Renamed qx' WHERE id = 's2';
    UPDATE browsing_history SET url = 'https://moved.example/' WHERE id = 's3';
    DELETE FROM browsing_history WHERE url = 'https://service.example/zq';
    INSERT INTO bookmarks (id, url, title, created_at) VALUES
      ('b1', 'https://mark.example/', 'Mark жук', '2026-03-01T10:00:00+00:00'),
      ('b2', 'https://gone.example/zq', 'Gone', '2026-03-01T10:00:00+00:00');
    UPDATE bookmarks SET title = 'Marked qx' WHERE id = 'b1';
    DELETE FROM bookmarks WHERE id = 'b2';
    INSERT INTO history_text(history_text, rank) VALUES ('integrity-check', 1);
    INSERT INTO bookmark_text(bookmark_text, rank) VALUES ('integrity-check', 1);
  )sql", dir.path()), 0);

  Process p(service_binary(), {"--data-dir", dir.path().string()});
  ASSERT_TRUE(p.read_line());
  struct Case {
    const char* query;
    const char* want;
  };
  // Traced: s1 matches zq by its URL, and ж and Ünï by its title. QX finds s2's new title and then
  // bookmark b1's. s3 is found by its moved URL and by its unchanged title. The deleted service
  // row and bookmark b2 match nothing.
  const Case cases[] = {
      {"zq", R"([{"url":"https://shell.example/zq/one","title":"Shell Ünïcode жук","kind":"history"}])"},
      {"ж", R"([{"url":"https://shell.example/zq/one","title":"Shell Ünïcode жук","kind":"history"}])"},
      {"Ünï", R"([{"url":"https://shell.example/zq/one","title":"Shell Ünïcode жук","kind":"history"}])"},
      {"QX", R"([{"url":"https://shell.example/two","title":"Renamed qx","kind":"history"},)"
             R"({"url":"https://mark.example/","title":"Marked qx","kind":"bookmark"}])"},
      {"moved", R"([{"url":"https://moved.example/","title":"Three","kind":"history"}])"},
      {"three", R"([{"url":"https://moved.example/","title":"Three","kind":"history"}])"},
      {"service", "[]"},
      {"gone", "[]"},
  };
  // Request ids start at 10 and rise by one per case, and each expected answer echoes its id.
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ask(p, id, c.query), R"({"id":)" + std::to_string(id) + R"(,"ok":)" + c.want + "}");
    ++id;
  }
  p.close_input();
  EXPECT_EQ(p.wait(), 0);
}

}  // namespace
}  // namespace e2e
