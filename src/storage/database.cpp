#include "storage/database.h"

#include <system_error>

#include "storage/migrations.h"

namespace storage {

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Statement& Statement::bind(int index, std::string_view text) {
  // A default-constructed view has no data pointer, which SQLite would bind
  // as NULL rather than as the empty text it is.
  const char* data = text.data() != nullptr ? text.data() : "";
  sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind_null(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bind_null(index);
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3* db = sqlite3_db_handle(stmt_);
  std::string error = sqlite3_errmsg(db);
  // When a statement that fired an FTS5 trigger fails outside a transaction
  // (a foreign key, say), FTS5 keeps its read handle open, and the connection
  // goes on reading an old snapshot: rows other connections commit stay
  // invisible. Ending an empty transaction makes FTS5 let go.
  if (sqlite3_get_autocommit(db) != 0) sqlite3_exec(db, "BEGIN; COMMIT;", nullptr, nullptr, nullptr);
  return fail(std::move(error));
}

Result<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return {};
  }
}

std::string Statement::text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string Statement::blob(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::Database(Connection conn) : conn_(std::move(conn)) {}

Result<Database> Database::open(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                     SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  // sqlite3_open_v2 allocates a handle even when it fails.
  Connection conn(raw);
  if (rc != SQLITE_OK) return fail(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  Database db(std::move(conn));
  // One sync per commit (write-ahead log, full sync) instead of the rollback
  // journal's several; a committed statement survives power loss either way.
  // A 32 MiB page cache (allocated only as pages are read) keeps the history
  // and bookmark pages of address-bar look-ups in memory between keystrokes.
  if (auto ok = db.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                        "PRAGMA cache_size = -32768;");
      !ok) {
    return fail(std::move(ok).error());
  }
  if (auto ok = migrate(db); !ok) return fail(std::move(ok).error());
  return db;
}

Result<Statement> Database::prepare(std::string_view sql) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->sql == sql) {
      cache_.splice(cache_.begin(), cache_, it);
      return Statement(cache_.front().stmt.get());
    }
  }
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(conn_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(last_error());
  }
  if (raw == nullptr) return fail("empty statement");
  if (cache_.size() >= kCacheSize) cache_.pop_back();
  cache_.push_front({std::string(sql), StatementPtr(raw)});
  return Statement(raw);
}

Result<void> Database::exec(std::string_view sql) {
  const std::string script(sql);
  if (sqlite3_exec(conn_.get(), script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(last_error());
  }
  return {};
}

std::string Database::last_error() const { return sqlite3_errmsg(conn_.get()); }

std::int64_t Database::changes() const { return sqlite3_changes64(conn_.get()); }

}  // namespace storage
