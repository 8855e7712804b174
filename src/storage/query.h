// One-value look-ups shared by the key-value tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"

namespace storage {

// The error text of a look-up that found no row.
inline constexpr std::string_view kNoRows = "Query returned no rows";

// The first column of the first row of `sql` as text, with `param` bound to
// ?1; nothing when the statement yields no row. Errors are SQLite's message.
Result<std::optional<std::string>> query_optional_text(Database& db, std::string_view sql,
                                                       std::string_view param);

}  // namespace storage
