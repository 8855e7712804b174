// Trigram full-text indexes over the `url` and `title` of browsing_history
// and bookmarks, used to narrow the rows an address-bar query reads when its
// text matches few of them.
//
// Each index is an FTS5 table with external content (it stores only the
// index, reading the text from the source table) kept in step by three
// triggers on the source table; bookmarks also get an index on their
// creation time, which the newest-first scan walks. All of it is an
// accelerator only: every answer is still filtered by the exact LIKE
// condition, and dropping it loses nothing (ensure_search_index builds it
// again from the tables).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace history {

// Creates the indexes and their triggers and fills them from the tables,
// unless all of them already exist; a partial set is dropped and rebuilt.
// Runs in one transaction. Errors are SQLite's message.
Result<void> ensure_search_index(storage::Database& db);

// A row of the history or bookmarks table that matches a query.
struct SourceRow {
  std::string url;
  std::string title;
  friend bool operator==(const SourceRow&, const SourceRow&) = default;
};

enum class Source { kHistory, kBookmarks };

// How to find the rows: through the trigram index when the query allows it,
// or always by the plain scan (the reference the index must agree with).
enum class SearchPlan { kFastest, kPlainScan };

// The rows of `source` whose url or title contains `query` (ASCII letters
// compared without case), newest first (`visited_at` resp. `created_at`,
// equal times in insertion order), at most 40 history resp. 20 bookmark
// rows. `query` is the trimmed, non-empty typed text. With kFastest the
// trigram index narrows the candidates for queries of three or more
// characters while they match few rows (more matches are found sooner by
// walking the time index), creating the indexes first if needed; the answer
// is the same as with kPlainScan.
Result<std::vector<SourceRow>> find_matching_rows(storage::Database& db, Source source, std::string_view query,
                                                  SearchPlan plan);

// `query` as a LIKE pattern with "\" as escape: "\", "%" and "_" escaped,
// "%" added before and after.
std::string like_pattern(std::string_view query);

}  // namespace history
