// Floor for start-up: open the same SQLite file the way the service does,
// print one line, then wait for end of input.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string path = std::string(argv[1]) + "/orvanta.db";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    return 1;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
               "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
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
