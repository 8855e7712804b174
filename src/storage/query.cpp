#include "storage/query.h"

namespace storage {

Result<std::optional<std::string>> query_optional_text(Database& db, std::string_view sql,
                                                       std::string_view param) {
  auto stmt = db.prepare(sql);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, param);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(stmt->text(0));
}

}  // namespace storage
