// The profile's one SQLite connection and its prepared-statement cache.
#pragma once

#include <sqlite3.h>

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
using Connection = std::unique_ptr<sqlite3, SqliteClose>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// A cached statement lent out for one use. Binding uses SQLite's 1-based
// parameter numbers (?1, ?2, ...). The statement is reset and its bindings
// cleared when the lease ends, however the borrower leaves.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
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

  // Steps once: true when a row is ready, false when done; the error is
  // SQLite's message.
  Result<bool> step();
  // Steps to completion, discarding rows.
  Result<void> run();

  std::string text(int column) const;
  std::string blob(int column) const;
  std::int64_t integer(int column) const;
  bool is_null(int column) const;

  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// Owns the connection. Not thread-safe: callers hold the database lock for
// the whole command.
class Database {
 public:
  // Creates missing parent directories of `path` (errors ignored), opens or
  // creates the file read-write with URI names allowed, extended result
  // codes, a 5000 ms busy timeout, foreign keys on, the write-ahead log with
  // full syncs, and migrates it to the current schema. On failure nothing
  // stays open and the error is SQLite's message.
  static Result<Database> open(const std::filesystem::path& path);

  // Wraps an open connection without migrating (tests, benchmarks).
  explicit Database(Connection conn);
  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  // The cached statement for `sql` (one statement), compiled on first use.
  // At most kCacheSize statements are kept; the least recently used is
  // finalised first. A lease must not outlive *this.
  Result<Statement> prepare(std::string_view sql);

  // Runs a script of one or more statements.
  Result<void> exec(std::string_view sql);

  // SQLite's message for the last failure on this connection.
  std::string last_error() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;

  sqlite3* handle() const { return conn_.get(); }

  static constexpr std::size_t kCacheSize = 16;

 private:
  struct Cached {
    std::string sql;
    StatementPtr stmt;
  };
  Connection conn_;
  std::list<Cached> cache_;  // most recently used first
};

}  // namespace storage
