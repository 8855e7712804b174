/*
 * Single-value look-ups built on Database::prepare and step. find_table uses query_optional_text
 * and turns its empty result into the no_rows() error.
 */
#include "storage/query.h"

namespace storage {

Result<std::optional<std::string>> query_optional_text(Database& db, std::string_view sql,
                                                       std::string_view param) {
  auto stmt = db.prepare(sql);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, param);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  // A statement that yields no row gives an empty optional rather than an error; find_table then
  // decides what that means.
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(stmt->text(0));
}

Result<void> find_table(Database& db, std::string_view name) {
  auto found = query_optional_text(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", name);
  if (!found) return fail(std::move(found).error());
  if (!*found) return fail(no_rows());
  return {};
}

}  // namespace storage
