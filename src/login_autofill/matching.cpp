#include "login_autofill/matching.h"

#include <algorithm>

#include "login_autofill/host_match.h"
#include "vault/entry_store.h"

namespace login_autofill {

Result<std::vector<vault::VaultEntrySummary>> match_logins_for_host(storage::Database& db, const vault::VaultKey& key,
                                                                    std::string_view host) {
  const auto h = normalize_host(host);
  if (!h) return fail("invalid host");
  auto entries = vault::load_all_entries(db, key);
  if (!entries) return fail(std::move(entries).error());
  // Each entry is compared with the normalised host normalised once more,
  // exactly as entry_matches_host(entry, *h) would, but only once per call.
  const auto again = normalize_host(*h);
  std::vector<vault::VaultEntrySummary> matches;
  if (!again) return matches;
  for (const vault::VaultEntry& entry : *entries) {
    if (entry_matches_normalized_host(entry, *again)) matches.push_back(vault::summarize_entry(entry));
  }
  std::ranges::stable_sort(matches, std::ranges::greater(), &vault::VaultEntrySummary::updated_at);
  return matches;
}

}  // namespace login_autofill
