// The profile's one SQLite connection and its prepared-statement cache.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace storage {

struct SqliteClose {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalize {
  void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
struct ValueFree {
  void operator()(sqlite3_value* v) const noexcept { sqlite3_value_free(v); }
};
using Connection = std::unique_ptr<sqlite3, SqliteClose>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalize>;
// A column value copied out of a row, kept after the statement moves on.
using ValuePtr = std::unique_ptr<sqlite3_value, ValueFree>;

class Database;
class RowRange;

// A prepared statement lent out for one use: either a cached one, which no
// one else holds while this lease lives, or one of its own, finalised when
// the lease ends. Binding uses SQLite's 1-based parameter numbers (?1, ?2,
// ...). The statement is reset and its bindings cleared when the lease ends,
// however the borrower leaves. A lease must not outlive its Database.
class Statement {
 public:
  // A statement of its own on `db`'s connection (not from the cache).
  Statement(Database& db, StatementPtr owned);
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, std::int64_t value);
  Statement& bind_blob(int index, std::string_view bytes);
  Statement& bind_null(int index);
  // NULL when `text` holds no value.
  Statement& bind(int index, const std::optional<std::string>& text);
  // A value copied from another row (column_value), with its type.
  Statement& bind_value(int index, const sqlite3_value* value);

  // Steps once: true when a row is ready, false when done; the error is
  // SQLite's message. After a failure the statement is reset, and outside a
  // Transaction the connection holds no transaction, so the next statement
  // sees the latest committed data.
  [[nodiscard]] Result<bool> step();
  // Steps to completion, discarding rows.
  [[nodiscard]] Result<void> run();
  // The rows, for a range-for loop that reads each through the statement:
  //   auto rows = stmt->rows();
  //   for (const Statement& row : rows) out.push_back(row.text(0));
  //   if (auto ok = rows.status(); !ok) return ok;
  // A failing step ends the loop; status() then returns its error.
  [[nodiscard]] RowRange rows();
  // Makes the statement ready to run again; the bindings stay.
  void reset() { sqlite3_reset(stmt_); }

  // Column values of the current row. The view points into SQLite's memory
  // and is valid until the next step, reset or column access of another type.
  std::string text(int column) const;
  std::string blob(int column) const;
  std::string_view blob_view(int column) const;
  std::int64_t integer(int column) const;
  bool is_null(int column) const;
  // A copy of the column's value that outlives the row; null when SQLite is
  // out of memory.
  ValuePtr column_value(int column) const;

 private:
  friend class Database;
  Statement(Database& db, sqlite3_stmt* cached, bool* lent);

  Database* db_;
  sqlite3_stmt* stmt_;
  bool* lent_;          // the cache entry's flag; nullptr for an owned statement
  StatementPtr owned_;  // set for a statement of its own
};

// The rows of a statement, stepped one by one as a range-for walks them.
// The statement stays positioned on the current row while the loop body
// runs; the range must not outlive the statement.
class RowRange {
 public:
  struct End {};
  class Iterator {
   public:
    using value_type = Statement;
    using difference_type = std::ptrdiff_t;
    const Statement& operator*() const { return *range_->stmt_; }
    Iterator& operator++() {
      range_->advance();
      return *this;
    }
    void operator++(int) { range_->advance(); }
    bool operator==(End) const { return range_->done_; }

   private:
    friend class RowRange;
    explicit Iterator(RowRange& range) : range_(&range) {}
    RowRange* range_;
  };

  Iterator begin() {
    advance();
    return Iterator(*this);
  }
  End end() const { return {}; }
  // After the loop: the error of the step that ended it, if one did.
  [[nodiscard]] Result<void> status() const { return error_ ? Result<void>(fail(*error_)) : Result<void>(); }

 private:
  friend class Statement;
  explicit RowRange(Statement& stmt) : stmt_(&stmt) {}
  void advance();

  Statement* stmt_;
  bool done_ = false;
  std::optional<Error> error_;
};

// Owns the connection. Not thread-safe: callers hold the database lock for
// the whole command.
class Database {
 public:
  // Creates missing parent directories of `path` and restricts the profile
  // to its owner (secure_profile_files; errors ignored), opens or
  // creates the file read-write with URI names allowed, extended result
  // codes, a 5000 ms busy timeout, foreign keys on and the write-ahead log
  // with full syncs. Does not migrate: storage::open_profile (migrations.h)
  // opens and migrates. On failure nothing stays open and the error is
  // SQLite's message.
  [[nodiscard]] static Result<Database> open(const std::filesystem::path& path);

  // Wraps an open connection (tests, benchmarks).
  explicit Database(Connection conn);
  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  // A lease of the statement for `sql` (one statement), compiled on first
  // use. At most kCacheSize idle statements are kept; the least recently used
  // idle one is finalised first, and a statement that is lent out is never
  // finalised or lent twice: preparing SQL whose cached statement is in use
  // compiles a second one for this lease alone.
  [[nodiscard]] Result<Statement> prepare(std::string_view sql);

  // Runs a script of one or more statements. After a failure outside a
  // Transaction the connection holds no transaction.
  [[nodiscard]] Result<void> exec(std::string_view sql);

  // SQLite's message for the last failure on this connection.
  std::string last_error() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;
  // Whether a transaction is open on the connection.
  bool in_transaction() const;

  sqlite3* handle() const { return conn_.get(); }

  static constexpr std::size_t kCacheSize = 16;

 private:
  friend class Statement;
  friend class Transaction;
  struct Cached {
    std::string sql;
    StatementPtr stmt;
    bool lent = false;
  };

  // After a failed statement or script: ends any transaction that no
  // Transaction owns, so that the connection keeps no old snapshot and no
  // write lock.
  void recover_after_failure();

  Connection conn_;
  std::list<Cached> cache_;  // most recently used first; nodes stay put while lent
  int transactions_ = 0;     // open Transaction objects
};

// An explicit transaction (BEGIN IMMEDIATE): committed by commit(), rolled
// back when it ends without one. Statements that fail inside it leave the
// transaction open for its owner to roll back. A Transaction begun while
// another is open on the connection is a savepoint within it: its commit
// keeps its writes for the outer one to commit, and ending without a commit
// undoes its own writes only. So a function whose writes must land together
// begins a Transaction whether or not its caller holds one.
class Transaction {
 public:
  [[nodiscard]] static Result<Transaction> begin(Database& db);
  Transaction(Transaction&& other) noexcept
      : db_(std::exchange(other.db_, nullptr)), nested_(other.nested_) {}
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  [[nodiscard]] Result<void> commit();

 private:
  Transaction(Database& db, bool nested) : db_(&db), nested_(nested) {}
  Database* db_;
  bool nested_;  // a savepoint within an open Transaction
};

}  // namespace storage
