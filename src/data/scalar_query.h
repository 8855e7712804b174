// Reading the one integer that an aggregate query such as
// "SELECT COALESCE(MAX(sort_order), -1) + 1 FROM ..." yields.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"
#include "storage/query.h"

namespace data {

// The first column of the first row of `sql`, with `param` bound to ?1 when
// given. Fails with SQLite's message, or with "Query returned no rows" when
// the statement yields no row.
Result<std::int64_t> query_integer(storage::Database& db, std::string_view sql,
                                   std::optional<std::string_view> param = std::nullopt);

}  // namespace data
