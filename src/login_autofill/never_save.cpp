/*
 * Reads and rewrites the never-save host list, a comma-separated setting whose pieces are
 * normalised both on read and on write.
 */
#include "login_autofill/never_save.h"

#include <algorithm>

#include "data/settings.h"
#include "login_autofill/autofill_settings.h"
#include "login_autofill/host_match.h"

namespace login_autofill {

std::vector<std::string> read_never_save_hosts(storage::Database& db) {
  const std::string stored = autofill_setting(db, data::settings::kVaultAutofillNeverSaveHosts);
  std::vector<std::string> hosts;
  std::string_view rest = stored;
  for (;;) {
    const std::size_t comma = rest.find(',');
    // Each piece between commas, including the one after the last comma, is kept only when
    // normalize_host gives a value, so empty pieces vanish.
    if (auto host = normalize_host(rest.substr(0, comma))) hosts.push_back(std::move(*host));
    if (comma == std::string_view::npos) return hosts;
    rest.remove_prefix(comma + 1);
  }
}

Result<void> append_never_save_host(storage::Database& db, std::string_view host) {
  auto h = normalize_host(host);
  if (!h) return fail("invalid host");
  std::vector<std::string> hosts = read_never_save_hosts(db);
  // Only the new host is checked for duplicates; repeats already stored are written back as they
  // were read.
  if (std::ranges::find(hosts, *h) == hosts.end()) hosts.push_back(std::move(*h));
  std::string joined;
  for (const std::string& each : hosts) {
    if (!joined.empty()) joined += ',';
    joined += each;
  }
  return data::set_setting(db, data::settings::kVaultAutofillNeverSaveHosts.key, joined);
}

}  // namespace login_autofill
