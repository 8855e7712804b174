/*
 * Finds the vault entry a submission belongs to, by user name or by password, among the entries
 * that match a host. Both look-ups go through first_entry_of_host. It loads every entry,
 * normalises the host, and returns the first matching entry, in load order, that satisfies a
 * predicate. entry_already_current and host_already_stores_password turn those look-ups into yes
 * or no answers and pass load errors on.
 */
#include "login_autofill/login_lookup.h"

#include <algorithm>

#include "base/text.h"
#include "login_autofill/host_match.h"
#include "vault/entry_store.h"
#include "vault/field_kind.h"

namespace login_autofill {
namespace {

// Only secret fields count, and the comparison is exact: no trimming, and case matters.
bool holds_password(const vault::VaultEntry& entry, std::string_view password) {
  return std::ranges::any_of(entry.fields, [&](const vault::VaultField& f) {
    return vault::is_secret(f) && f.value == password;
  });
}

// The stored value is trimmed and compared ignoring ASCII case, so a stored " Bob " matches "bob".
// The caller must pass an already trimmed user name.
bool holds_user_name(const vault::VaultEntry& entry, std::string_view trimmed_username) {
  return std::ranges::any_of(entry.fields, [&](const vault::VaultField& f) {
    return !vault::is_secret(f) && base::ascii_iequals(base::trim_unicode_whitespace(f.value), trimmed_username);
  });
}

// The first entry of `host`, newest first, for which `fits(entry)` holds.
template <class F>
Result<std::optional<vault::VaultEntry>> first_entry_of_host(storage::Database& db, const vault::VaultKey& key,
                                                             std::string_view host, F&& fits) {
  // Entries are loaded before the host is checked, so a load failure is reported even for a host
  // that does not normalise.
  auto entries = vault::load_all_entries(db, key);
  if (!entries) return fail(std::move(entries).error());
  const auto h = normalize_host(host);
  // A host that does not normalise gives no entry rather than an error.
  if (!h) return std::optional<vault::VaultEntry>();
  for (vault::VaultEntry& entry : *entries) {
    if (entry_matches_normalized_host(entry, *h) && fits(entry)) return std::optional(std::move(entry));
  }
  return std::optional<vault::VaultEntry>();
}

}  // namespace

Result<std::optional<vault::VaultEntry>> find_entry_for_update(storage::Database& db, const vault::VaultKey& key,
                                                               std::string_view host, std::string_view username) {
  const std::string_view u = base::trim_unicode_whitespace(username);
  // A blank user name matches nothing and never touches the database.
  if (u.empty()) return std::optional<vault::VaultEntry>();
  return first_entry_of_host(db, key, host, [&](const vault::VaultEntry& e) { return holds_user_name(e, u); });
}

Result<std::optional<vault::VaultEntry>> find_entry_by_password(storage::Database& db, const vault::VaultKey& key,
                                                                std::string_view host, std::string_view password) {
  if (password.empty()) return std::optional<vault::VaultEntry>();
  return first_entry_of_host(db, key, host, [&](const vault::VaultEntry& e) { return holds_password(e, password); });
}

Result<bool> entry_already_current(storage::Database& db, const vault::VaultKey& key, std::string_view host,
                                   std::string_view username, std::string_view password) {
  auto entry = find_entry_for_update(db, key, host, username);
  if (!entry) return fail(std::move(entry).error());
  // False when no entry has the user name. An empty password gives true only when that entry has
  // an empty secret field.
  return *entry && holds_password(**entry, password);
}

Result<bool> host_already_stores_password(storage::Database& db, const vault::VaultKey& key, std::string_view host,
                                          std::string_view password) {
  if (password.empty()) return false;
  auto entry = find_entry_by_password(db, key, host, password);
  if (!entry) return fail(std::move(entry).error());
  return entry->has_value();
}

}  // namespace login_autofill
