/*
 * Decides whether to offer saving a submitted login. Cheap checks on the input and settings come
 * first, then the vault and the never-save list. Each refusal writes exactly one diagnostic line
 * through the refuse lambda, and an offer writes nothing. Only the vault-configured read can fail,
 * and its error is passed up without any line being logged.
 */
#include "login_autofill/save_offer.h"

#include <algorithm>

#include "base/text.h"
#include "login_autofill/autofill_settings.h"
#include "login_autofill/host_match.h"
#include "login_autofill/never_save.h"
#include "vault/keying.h"

namespace login_autofill {

void note_no_offer(std::ostream& diagnostics, std::string_view host, std::string_view reason) {
  diagnostics << "[core:vault.offer] no save offer for " << host << ": " << reason << '\n' << std::flush;
}

Result<bool> should_offer_save(storage::Database& db, std::string_view host, std::string_view page_url,
                               std::string_view password, std::ostream& diagnostics) {
  const auto refuse = [&](std::string_view reason) {
    note_no_offer(diagnostics, host, reason);
    return false;
  };
  if (base::trim_unicode_whitespace(password).empty()) return refuse("empty password");
  if (!autofill_flag(db, data::settings::kVaultOfferSave)) return refuse("offer-save setting off");
  auto configured = vault::vault_is_configured(db);
  if (!configured) return fail(std::move(configured).error());
  if (!*configured) return refuse("vault not configured");
  const auto h = normalize_host(host);
  if (!h) return refuse("unparseable host");
  const std::vector<std::string> never = read_never_save_hosts(db);
  if (std::ranges::find(never, *h) != never.end()) return refuse("host on never-save list");
  if (page_url.starts_with("https://")) return true;
  if (autofill_flag(db, data::settings::kVaultSaveHttpLogins)) return true;
  return refuse("non-https page and save-on-http disabled");
}

}  // namespace login_autofill
