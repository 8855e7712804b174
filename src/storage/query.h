// One-value look-ups shared by the key-value tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"

namespace storage {

// The error of a look-up that found no row: of kind not-found, with the text
// "Query returned no rows".
inline Error no_rows() { return Error::not_found("Query returned no rows"); }

// The first column of the first row of `sql` as text, with `param` bound to
// ?1; nothing when the statement yields no row. Errors are SQLite's message.
Result<std::optional<std::string>> query_optional_text(Database& db, std::string_view sql,
                                                       std::string_view param);

// Succeeds when the profile's main schema has a table (or virtual table)
// named `name`; fails with no_rows() when it has none, else with SQLite's
// message.
Result<void> find_table(Database& db, std::string_view name);

}  // namespace storage
