// Address-bar suggestions drawn from the browsing history and bookmarks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "history/search_index.h"
#include "storage/database.h"

namespace history {

struct OmniboxSuggestion {
  std::string url;    // canonical: strip_tracking_params of the stored URL
  std::string title;  // stored title
  std::string kind;   // "history" or "bookmark"
  friend bool operator==(const OmniboxSuggestion&, const OmniboxSuggestion&) = default;
};

// At most 8 suggestions for the typed `query` (trimmed of Unicode white
// space; empty gives none without touching the database): the newest 40
// matching history rows, then the newest 20 matching bookmarks, each URL in
// canonical form, ad/tracker hosts left out, each canonical URL once (the
// first source wins), then stably sorted so that URLs beginning with the
// query (after the scheme, with or without "www.") come first. `query` must
// be valid UTF-8. Errors are SQLite's message; no partial list.
Result<std::vector<OmniboxSuggestion>> query_omnibox_suggestions(storage::Database& db, std::string_view query,
                                                                 SearchPlan plan = SearchPlan::kFastest);

}  // namespace history
