// Finding the history and bookmark rows that match an address-bar query,
// narrowed by the trigram indexes `history_text` and `bookmark_text`.
//
// The indexes (created by the schema migration) hold, for every trigram of a
// row's url and title with two U+0001 characters appended, which rows contain
// it, with the letter case folded as FTS5's trigram tokenizer folds it. They
// are an accelerator only: every answer is still decided by the exact LIKE
// condition of the plain statement, and a profile without them (or a query
// the index cannot serve) is answered by the plain statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace history {

// A row of the history or bookmarks table that matches a query.
struct SourceRow {
  std::string url;
  std::string title;
  friend bool operator==(const SourceRow&, const SourceRow&) = default;
};

enum class Source { kHistory, kBookmarks };

// How to find the rows: through the index when it helps, or always by the
// plain statement (the reference the index must agree with).
enum class SearchPlan { kFastest, kPlainScan };

// The rows of `source` whose url or title contains `query` (ASCII letters
// compared without case), newest first (`visited_at` resp. `created_at`,
// equal times in insertion order), at most 40 history resp. 20 bookmark
// rows. `query` is the trimmed, non-empty, valid UTF-8 typed text.
//
// With kFastest the work is bounded whatever the query. The candidates are
// the rows holding up to 16 of the query's trigrams (three or more
// characters) or holding a trigram that begins with the text (one or two
// characters, read from the index's term list). Few candidates are fetched
// at once; with more, the newest rows are walked first (only the candidates'
// rows while they are not many), where a text that many rows hold usually
// fills the answer, and only when it does not are all candidates fetched. A text longer than every candidate's url and title
// matches nothing, which is known without comparing it (SQLite's LIKE would
// refuse a pattern over 50,000 bytes).
// The answer is the plain statement's, except that a query too long for
// LIKE gives no rows instead of "LIKE or GLOB pattern too complex" when no
// candidate is long enough to hold it.
Result<std::vector<SourceRow>> find_matching_rows(storage::Database& db, Source source, std::string_view query,
                                                  SearchPlan plan);

// `query` as a LIKE pattern with "\" as escape: "\", "%" and "_" escaped,
// "%" added before and after.
std::string like_pattern(std::string_view query);

// The index terms a text beginning with `c` can begin with: the trigram
// tokenizer folds letter case (ASCII as tolower, other letters by its own
// Unicode 6.1 table; U+FFFE and U+FFFF are read as U+FFFD), so every form
// that table may give.
std::vector<char32_t> folded_forms(char32_t c);

}  // namespace history
