/*
 * Builds address-bar suggestions: it fetches the matching history rows and then the matching
 * bookmark rows, drops rows on ad or tracker hosts, canonicalises URLs and keeps each one once,
 * then sorts stably by match score and keeps the first eight. Either fetch failing ends the call
 * with that error.
 */
#include "history/suggestions.h"

#include <algorithm>
#include <unordered_set>

#include "base/text.h"
#include "history/match_score.h"
#include "history/tracking_params.h"
#include "history/unicode_lower.h"
#include "rpc/json.h"
#include "urlutil/host_classification.h"
#include "urlutil/host_for_url.h"

namespace history {
namespace {

constexpr std::size_t kMaxSuggestions = 8;

// `seen` is shared across the history and bookmark calls, so a bookmark whose canonical URL
// history already gave is skipped. The tracker check uses the stored URL's host.
void append_rows(const std::vector<SourceRow>& rows, std::string_view kind, std::unordered_set<std::string>& seen,
                 std::vector<OmniboxSuggestion>& out) {
  for (const SourceRow& row : rows) {
    if (urlutil::host_is_ad_tracker(urlutil::host_for_url(row.url))) continue;
    std::string canonical = strip_tracking_params(row.url);
    if (!seen.insert(canonical).second) continue;
    out.push_back({std::move(canonical), row.title, std::string(kind)});
  }
}

// The query is lowered once rather than per URL. stable_sort orders by ascending score, and equal
// scores keep fetch order: history newest first, then bookmarks.
void rank(std::string_view query, std::vector<OmniboxSuggestion>& suggestions) {
  const std::string lower_query = to_lower_unicode(query);
  std::vector<std::pair<int, OmniboxSuggestion>> keyed;
  keyed.reserve(suggestions.size());
  for (auto& s : suggestions) keyed.emplace_back(omnibox_match_score(lower_query, s.url), std::move(s));
  std::ranges::stable_sort(keyed, {}, &std::pair<int, OmniboxSuggestion>::first);
  suggestions.clear();
  for (auto& [score, s] : keyed) suggestions.push_back(std::move(s));
}

}  // namespace

Result<std::vector<OmniboxSuggestion>> query_omnibox_suggestions(storage::Database& db, std::string_view query,
                                                                 SearchPlan plan) {
  const std::string_view trimmed = base::trim_unicode_whitespace(query);
  // A blank query returns before any database work.
  if (trimmed.empty()) return std::vector<OmniboxSuggestion>();
  auto history_rows = find_matching_rows(db, Source::kHistory, trimmed, plan);
  // Either error ends the call, so the caller never gets a list built from one source only.
  if (!history_rows) return fail(std::move(history_rows).error());
  auto bookmark_rows = find_matching_rows(db, Source::kBookmarks, trimmed, plan);
  if (!bookmark_rows) return fail(std::move(bookmark_rows).error());
  std::unordered_set<std::string> seen;
  std::vector<OmniboxSuggestion> suggestions;
  append_rows(*history_rows, "history", seen, suggestions);
  append_rows(*bookmark_rows, "bookmark", seen, suggestions);
  rank(trimmed, suggestions);
  // Cutting after ranking lets a high-ranked bookmark displace history rows that were fetched
  // first.
  if (suggestions.size() > kMaxSuggestions) suggestions.resize(kMaxSuggestions);
  return suggestions;
}

}  // namespace history
