#include "storage/database.h"

#include <system_error>

#include "storage/profile_files.h"

namespace storage {

Statement::Statement(Database& db, StatementPtr owned)
    : db_(&db), stmt_(owned.get()), lent_(nullptr), owned_(std::move(owned)) {}

Statement::Statement(Database& db, sqlite3_stmt* cached, bool* lent)
    : db_(&db), stmt_(cached), lent_(lent) {
  *lent_ = true;
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), lent_(std::exchange(other.lent_, nullptr)),
      owned_(std::move(other.owned_)) {}

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (lent_ != nullptr) *lent_ = false;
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

Statement& Statement::bind_value(int index, const sqlite3_value* value) {
  sqlite3_bind_value(stmt_, index, value);
  return *this;
}

ValuePtr Statement::column_value(int column) const {
  return ValuePtr(sqlite3_value_dup(sqlite3_column_value(stmt_, column)));
}

RowRange Statement::rows() { return RowRange(*this); }

void RowRange::advance() {
  auto row = stmt_->step();
  if (!row) error_ = std::move(row).error();
  done_ = !row || !*row;
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string error = db_->last_error();
  // A failed statement that is not reset keeps its read transaction, and
  // with it the snapshot it started on: later statements would read old data
  // and every write would fail as busy.
  sqlite3_reset(stmt_);
  db_->recover_after_failure();
  return fail(Error::storage(std::move(error)));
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

std::string Statement::blob(int column) const { return std::string(blob_view(column)); }

std::string_view Statement::blob_view(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::Database(Connection conn) : conn_(std::move(conn)) {}

Result<Database> Database::open(const std::filesystem::path& path) {
  secure_profile_files(path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                     SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  // sqlite3_open_v2 allocates a handle even when it fails.
  Connection conn(raw);
  if (rc != SQLITE_OK) return fail(Error::storage(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  Database db(std::move(conn));
  // One sync per commit (write-ahead log, full sync) instead of the rollback
  // journal's several; a committed statement survives power loss either way.
  // A 32 MiB page cache (allocated only as pages are read) keeps the history
  // and bookmark pages of address-bar look-ups in memory between keystrokes.
  // Pages are read through a mapping of the file (up to 256 MiB) rather than
  // copied into the cache: a cold read of the whole vault or history then
  // costs a few faults on the system's file cache instead of one fresh page
  // of our own for each database page. Writes still go through the journal.
  if (auto ok = db.exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                        "PRAGMA cache_size = -32768; PRAGMA mmap_size = 268435456;");
      !ok) {
    return fail(std::move(ok).error());
  }
  return db;
}

Result<Statement> Database::prepare(std::string_view sql) {
  bool busy = false;
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->sql != sql) continue;
    if (it->lent) {
      busy = true;
      break;
    }
    cache_.splice(cache_.begin(), cache_, it);
    return Statement(*this, cache_.front().stmt.get(), &cache_.front().lent);
  }
  sqlite3_stmt* raw = nullptr;
  const int flags = busy ? 0 : SQLITE_PREPARE_PERSISTENT;
  if (sqlite3_prepare_v3(conn_.get(), sql.data(), static_cast<int>(sql.size()), flags, &raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(Error::storage(last_error()));
  }
  StatementPtr stmt(raw);
  if (raw == nullptr) return fail("empty statement");
  // The same SQL already lent out: this lease gets a statement of its own.
  if (busy) return Statement(*this, std::move(stmt));
  if (cache_.size() >= kCacheSize) {
    for (auto it = cache_.end(); it != cache_.begin();) {
      --it;
      if (!it->lent) {
        cache_.erase(it);
        break;
      }
    }
  }
  cache_.push_front({std::string(sql), std::move(stmt)});
  return Statement(*this, cache_.front().stmt.get(), &cache_.front().lent);
}

Result<void> Database::exec(std::string_view sql) {
  const std::string script(sql);
  if (sqlite3_exec(conn_.get(), script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string error = last_error();
    recover_after_failure();
    return fail(Error::storage(std::move(error)));
  }
  return {};
}

void Database::recover_after_failure() {
  if (transactions_ > 0) return;
  sqlite3* db = conn_.get();
  // No command runs in a transaction of its own, so one left open here was
  // begun by a script that failed halfway: its changes are undone.
  if (sqlite3_get_autocommit(db) == 0) (void)sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // When a statement that fired an FTS5 trigger fails outside a transaction
  // (a foreign key, say), FTS5 keeps its read handle open, and the connection
  // goes on reading an old snapshot: rows other connections commit stay
  // invisible. Ending an empty transaction makes FTS5 let go.
  if (sqlite3_exec(db, "BEGIN; COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK &&
      sqlite3_get_autocommit(db) == 0) {
    (void)sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

std::string Database::last_error() const { return sqlite3_errmsg(conn_.get()); }

std::int64_t Database::changes() const { return sqlite3_changes64(conn_.get()); }

bool Database::in_transaction() const { return sqlite3_get_autocommit(conn_.get()) == 0; }

namespace {
constexpr const char* kSavepoint = "SAVEPOINT nested_transaction";
constexpr const char* kUndoSavepoint = "ROLLBACK TO nested_transaction; RELEASE nested_transaction";
constexpr const char* kReleaseSavepoint = "RELEASE nested_transaction";
}  // namespace

Result<Transaction> Transaction::begin(Database& db) {
  const bool nested = db.transactions_ > 0;
  if (auto ok = db.exec(nested ? kSavepoint : "BEGIN IMMEDIATE"); !ok) return fail(std::move(ok).error());
  ++db.transactions_;
  return Transaction(db, nested);
}

Transaction::~Transaction() {
  if (db_ == nullptr) return;
  --db_->transactions_;
  if (!db_->in_transaction()) return;
  (void)sqlite3_exec(db_->handle(), nested_ ? kUndoSavepoint : "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<void> Transaction::commit() {
  if (auto ok = db_->exec(nested_ ? kReleaseSavepoint : "COMMIT"); !ok) return ok;
  --db_->transactions_;
  db_ = nullptr;
  return {};
}

}  // namespace storage
