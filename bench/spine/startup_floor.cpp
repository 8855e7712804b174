// Floor for start-up: open the same SQLite file the way the service does,
// print one line, then wait for end of input. Given a schema script as a
// second argument, a file without tables gets it in one transaction first:
// the least a new profile needs.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool is_empty(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
  const bool empty = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 0;
  sqlite3_finalize(stmt);
  return empty;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string path = std::string(argv[1]) + "/orvanta.db";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    return 1;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr,
               nullptr, nullptr);
  if (argc > 2 && is_empty(db)) {
    std::ifstream in(argv[2]);
    std::stringstream script;
    script << "BEGIN;" << in.rdbuf() << "COMMIT;";
    if (sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
      return 1;
    }
  }
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
               "SELECT version FROM schema_version LIMIT 1;",
               nullptr, nullptr, nullptr);
  const std::string line = "{\"event\":\"core-ready\",\"payload\":{\"dataDir\":\"" + std::string(argv[1]) + "\",\"schema\":7}}\n";
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
  char buffer[8192];
  while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  sqlite3_close(db);
  return 0;
}
