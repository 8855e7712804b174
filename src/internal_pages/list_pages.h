// The history and bookmarks pages: read-only lists whose rows the page script
// searches, groups, counts and charts in the web view.
#pragma once

#include <string>

#include "base/result.h"
#include "rpc/json.h"

namespace internal_pages {

// The history page with `rows` (HistoryEntry records, newest first) as the
// content of its `history-data` element; `[]` when they cannot be written.
std::string build_history_html(const rpc::Json& rows);

// The bookmarks page with `rows` (BookmarkListItem records, newest first)
// written as the script literal `data`; `[]` when they cannot be written.
std::string build_bookmarks_html(const rpc::Json& rows);

}  // namespace internal_pages
