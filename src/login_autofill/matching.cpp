#include "login_autofill/matching.h"

#include <algorithm>

#include "login_autofill/host_match.h"
#include "vault/entry_store.h"

namespace login_autofill {

Result<std::vector<vault::VaultEntrySummary>> match_logins_for_host(storage::Database& db, const vault::VaultKey& key,
                                                                    std::string_view host) {
  const auto h = normalize_host(host);
  if (!h) return fail("invalid host");
  // Each entry is compared with the normalised host normalised once more,
  // exactly as entry_matches_host(entry, *h) would, but only once per call.
  // Every entry is read and checked, but only the matching ones are
  // summarised.
  const auto again = normalize_host(*h);
  std::vector<vault::VaultEntrySummary> matches;
  auto walked = vault::visit_entries(db, key, [&](const vault::EntryView& view) -> Result<void> {
    if (again && view_matches_normalized_host(view, *again)) matches.push_back(vault::summarize_view(view));
    return {};
  });
  if (!walked) return fail(std::move(walked).error());
  std::ranges::stable_sort(matches, std::ranges::greater(), &vault::VaultEntrySummary::updated_at);
  return matches;
}

}  // namespace login_autofill
