#include "login_autofill/matching.h"

#include <algorithm>
#include <utility>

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
  // summarised; they are put in newest-first order afterwards.
  const auto again = normalize_host(*h);
  std::vector<std::pair<std::size_t, vault::VaultEntrySummary>> found;  // call number, summary
  std::size_t calls = 0;
  auto order = vault::visit_entries(db, key, [&](const vault::EntryView& view) -> Result<void> {
    const std::size_t call = calls++;
    if (again && view_matches_normalized_host(view, *again)) found.emplace_back(call, vault::summarize_view(view));
    return {};
  });
  if (!order) return fail(std::move(order).error());
  std::vector<vault::VaultEntrySummary> matches;
  if (!again) return matches;
  constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);  // a call of a walk given up
  std::vector<std::size_t> rank(calls, kNotListed);
  for (std::size_t i = 0; i < order->size(); ++i) rank[(*order)[i]] = i;
  std::erase_if(found, [&](const auto& f) { return rank[f.first] == kNotListed; });
  std::ranges::sort(found, {}, [&](const auto& f) { return rank[f.first]; });
  matches.reserve(found.size());
  for (auto& f : found) matches.push_back(std::move(f.second));
  std::ranges::stable_sort(matches, std::ranges::greater(), &vault::VaultEntrySummary::updated_at);
  return matches;
}

}  // namespace login_autofill
