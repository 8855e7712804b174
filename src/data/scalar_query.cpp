/*
 * Runs a query expected to yield one value and returns the first column of its first row as an
 * integer. A prepare or step error is passed on, and a query with no row fails with no_rows.
 */
#include "data/scalar_query.h"

#include <string>

namespace data {

Result<std::int64_t> query_integer(storage::Database& db, std::string_view sql,
                                   std::optional<std::string_view> param) {
  auto stmt = db.prepare(sql);
  if (!stmt) return fail(std::move(stmt).error());
  if (param) stmt->bind(1, *param);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return fail(storage::no_rows());
  return stmt->integer(0);
}

}  // namespace data
